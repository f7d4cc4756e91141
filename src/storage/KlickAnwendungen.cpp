/*
 * Turns the click record into lines of tab-separated fields and back, and saves and loads that
 * text. Saving builds the whole text in memory before handing it to DateiInhaltErsetzen; loading
 * bounds the size, reads the bytes and leaves the parsing to KlickAnwendungenAusText. The names
 * are percent-encoded on writing, so the reader can split at line breaks and tabs first and decode
 * each field afterwards. The header line decides how many fields a line must have, and a bad line
 * is counted while the rest is still read.
 */
#include "storage/KlickAnwendungen.h"

#include "storage/DateiErsetzen.h"

#include <QFile>
#include <QList>

namespace fernwerk {

namespace {

// The reader takes the field count from this line, so a change to the fields needs a new header
// and a further case in KlickAnwendungenAusText.
const QByteArray Kopfzeile = QByteArrayLiteral("Fernwerk Klick-Anwendungen 3");
// What released versions wrote: seven fields without the offset, and five fields, the application
// alone.
const QByteArray KopfzeileOhneVersatz = QByteArrayLiteral("Fernwerk Klick-Anwendungen 2");
const QByteArray KopfzeileOhneFenster = QByteArrayLiteral("Fernwerk Klick-Anwendungen 1");

// Also the reader's word list: artAusWort compares with these results, so both directions use the
// same spelling. No kind gives an empty field.
QByteArray artWort(const std::optional<FensterArt>& art) {
    if (!art)
        return {};
    switch (*art) {
    case FensterArt::Normal:
        return QByteArrayLiteral("normal");
    case FensterArt::Dialog:
        return QByteArrayLiteral("dialog");
    case FensterArt::Popup:
        return QByteArrayLiteral("popup");
    }
    return {};
}

// False for a word this version does not know.
bool artAusWort(const QByteArray& wort, std::optional<FensterArt>& art) {
    // A new kind must be added here as well as in artWort, or its lines would be written but
    // counted as damaged on reading.
    for (const FensterArt a : {FensterArt::Normal, FensterArt::Dialog, FensterArt::Popup})
        if (wort == artWort(a)) {
            art = a;
            return true;
        }
    // An empty word is good and means that the kind is unknown.
    art.reset();
    return wort.isEmpty();
}

// Works on UTF-8 bytes: a tab becomes "%09" and '%' becomes "%25", while bytes from 0x80 up pass
// unchanged.
QByteArray kodieren(const QString& text) {
    QByteArray aus;
    for (const char c : text.toUtf8()) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == '%')
            aus += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            aus += c;
    }
    return aus;
}

// Undoes kodieren. As '%' itself was encoded, a name holding the characters "%09" is stored as
// "%2509" and comes back as those characters, not as a tab.
QString dekodieren(const QByteArray& feld) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(feld));
}

// The result counts only when ok is true. The range is checked on the 64-bit value, before the
// cast could cut it, and a plus sign or a space is refused because the writer puts neither into a
// number.
int32_t ganzzahl(const QByteArray& feld, bool& ok) {
    const qlonglong wert = feld.toLongLong(&ok);
    ok = ok && wert >= INT32_MIN && wert <= INT32_MAX && !feld.startsWith('+') &&
         !feld.contains(' ');
    return static_cast<int32_t>(wert);
}

// Both fields empty: no offset; one of them alone is damage.
bool versatzAusFeldern(const QByteArray& x, const QByteArray& y, std::optional<Punkt>& versatz) {
    versatz.reset();
    if (x.isEmpty() && y.isEmpty())
        return true;
    bool xOk = false, yOk = false;
    const Punkt p{ganzzahl(x, xOk), ganzzahl(y, yOk)};
    if (!xOk || !yOk)
        return false;
    versatz = p;
    return true;
}

} // namespace

QByteArray KlickAnwendungenText(const KlickAnwendungen& anwendungen) {
    QByteArray text = Kopfzeile + '\n';
    // A point without an offset still gets the tab between the two offset fields, so that each
    // line has nine fields.
    for (const auto& [punkt, anwendung] : anwendungen)
        text += QByteArray::number(punkt.slot) + '\t' + QByteArray::number(punkt.x) + '\t' +
                QByteArray::number(punkt.y) + '\t' + kodieren(anwendung.anwendung) + '\t' +
                kodieren(anwendung.klasse) + '\t' + artWort(anwendung.art) + '\t' +
                kodieren(anwendung.titel) + '\t' +
                (anwendung.versatz ? QByteArray::number(anwendung.versatz->x) + '\t' +
                                         QByteArray::number(anwendung.versatz->y)
                                   : QByteArrayLiteral("\t")) +
                '\n';
    return text;
}

KlickAnwendungenGelesen KlickAnwendungenAusText(const QByteArray& text) {
    // An empty text splits into one empty piece, so back() is valid; once that piece is removed,
    // the list is empty and the header check below throws.
    QList<QByteArray> zeilen = text.split('\n');
    // A text that ends with its line break leaves an empty piece after it; a last line without
    // one was cut short.
    const bool vollstaendig = zeilen.back().isEmpty();
    // Drops either the empty piece or the cut line. A cut line is not parsed even if it looks
    // whole, since its last number may have lost digits: "125" could have become "12".
    zeilen.removeLast();
    if (zeilen.isEmpty() ||
        (zeilen.front() != Kopfzeile && zeilen.front() != KopfzeileOhneVersatz &&
         zeilen.front() != KopfzeileOhneFenster))
        throw KlickAnwendungenFehler("die erste Zeile nennt das Format nicht");
    const qsizetype feldAnzahl = zeilen.front() == Kopfzeile              ? 9
                                 : zeilen.front() == KopfzeileOhneVersatz ? 7
                                                                          : 5;
    KlickAnwendungenGelesen gelesen;
    if (!vollstaendig)
        ++gelesen.beschaedigt;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QList<QByteArray> felder = zeilen[i].split('\t');
        // Must come first: the field indexes below rely on this count.
        bool ok = felder.size() == feldAnzahl;
        KlickPunkt punkt;
        std::optional<FensterArt> art;
        std::optional<Punkt> versatz;
        if (ok) {
            bool slotOk = false, xOk = false, yOk = false;
            punkt = {static_cast<int>(ganzzahl(felder[0], slotOk)), ganzzahl(felder[1], xOk),
                     ganzzahl(felder[2], yOk)};
            // The first good line of a point wins and a repeat counts as damaged. A damaged line
            // does not claim its point, so a later good line for the same point is still taken.
            ok = slotOk && xOk && yOk && punkt.slot >= 1 && punkt.slot <= 6 &&
                 !felder[3].isEmpty() && !gelesen.anwendungen.contains(punkt) &&
                 (feldAnzahl == 5 || artAusWort(felder[5], art)) &&
                 (feldAnzahl < 9 || versatzAusFeldern(felder[7], felder[8], versatz));
        }
        if (!ok) {
            ++gelesen.beschaedigt;
            continue;
        }
        // With five fields, kind and offset stay unset and the title empty; with seven, only the
        // offset stays unset.
        gelesen.anwendungen[punkt] = {dekodieren(felder[3]), dekodieren(felder[4]), art,
                                      feldAnzahl >= 7 ? dekodieren(felder[6]) : QString(), versatz};
    }
    return gelesen;
}

void KlickAnwendungenSpeichern(const KlickAnwendungen& anwendungen, const QString& pfad) {
    const DateiErsetzen ersetzt = DateiInhaltErsetzen(pfad, KlickAnwendungenText(anwendungen));
    if (!ersetzt.gelungen())
        throw KlickAnwendungenFehler(ersetzt.fehlerText.toStdString());
}

KlickAnwendungenGelesen KlickAnwendungenLaden(const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw KlickAnwendungenFehler(datei.errorString().toStdString());
    // Refuses a large file by its reported size, without reading it.
    if (datei.size() > KlickAnwendungenHoechstGroesse)
        throw KlickAnwendungenZuGross(
            "größer als " + std::to_string(KlickAnwendungenHoechstGroesse / 1024) + " KiB");
    // A file that grows while it is read is read no further than the bound.
    const QByteArray text = datei.read(KlickAnwendungenHoechstGroesse + 1);
    // Tested before parsing, since a failed read can return part of the file, which would
    // otherwise pass for a shorter record with a damaged last line.
    if (datei.error() != QFile::NoError)
        throw KlickAnwendungenFehler(datei.errorString().toStdString());
    // The one byte asked for beyond the bound tells the cases apart: 1048576 bytes are accepted,
    // 1048577 are too many.
    if (text.size() > KlickAnwendungenHoechstGroesse)
        throw KlickAnwendungenZuGross(
            "größer als " + std::to_string(KlickAnwendungenHoechstGroesse / 1024) + " KiB");
    return KlickAnwendungenAusText(text);
}

} // namespace fernwerk
