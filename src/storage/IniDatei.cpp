#include "storage/IniDatei.h"

#include "storage/DateiErsetzen.h"
#include "storage/IniGanzzahl.h"
#include "storage/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace fernwerk {

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";
constexpr char utf16LeBom[] = "\xFF\xFE";
constexpr char utf16BeBom[] = "\xFE\xFF";
constexpr qsizetype maxTextLaenge = 2047;

QString anzeigePfad(const QString& pfad) {
    return QDir::toNativeSeparators(QFileInfo(pfad).absoluteFilePath());
}

bool inAnfuehrungszeichen(QStringView text) {
    return text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
           text.back() == text.front();
}

// What the text after a key's '=' reads as.
QStringView gelesen(QStringView nachGleich) {
    QStringView wert = nachGleich.trimmed();
    if (inAnfuehrungszeichen(wert))
        wert = wert.sliced(1, wert.size() - 2);
    return wert;
}

// The text as it stands after "key=": no line break can follow, and what the read rules would
// strip is protected by quotes.
QString dateiText(const QString& text) {
    qsizetype ende = 0;
    while (ende < text.size() && text[ende] != u'\r' && text[ende] != u'\n' && text[ende] != u'\0')
        ++ende;
    const QString zeile = text.left(ende);
    if (zeile != zeile.trimmed() || inAnfuehrungszeichen(zeile))
        return u'"' + zeile + u'"';
    return zeile;
}

bool gueltigerName(const QString& name) {
    return !name.isEmpty() && name == name.trimmed() && !name.contains(u'\r') &&
           !name.contains(u'\n') && !name.contains(u'\0');
}

void pruefeNamen(const QString& abschnitt, const QString& schluessel) {
    const bool abschnittGut = gueltigerName(abschnitt) && !abschnitt.contains(u']');
    const bool schluesselGut = gueltigerName(schluessel) && !schluessel.contains(u'=') &&
                               !schluessel.startsWith(u'[') && !schluessel.startsWith(u';');
    if (!abschnittGut || !schluesselGut)
        throw std::invalid_argument("invalid settings section or key name: [" +
                                    abschnitt.toStdString() + "] " + schluessel.toStdString());
}

// Case folding keeps the length, so names of different lengths never match.
bool gleicherName(QStringView a, QStringView b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Eight bytes at a time: it runs over the whole file.
bool nurAscii(QByteArrayView daten) {
    constexpr quint64 hoheBits = 0x8080808080808080;
    qsizetype i = 0;
    for (; i + 8 <= daten.size(); i += 8) {
        quint64 acht;
        std::memcpy(&acht, daten.data() + i, 8);
        if (acht & hoheBits)
            return false;
    }
    for (; i < daten.size(); ++i)
        if (static_cast<unsigned char>(daten[i]) >= 0x80)
            return false;
    return true;
}

// Like the decoder, a sequence cut off by the end of the file is no error.
bool gueltigesUtf8(QByteArrayView daten) {
    if (nurAscii(daten))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(daten); // the decoder works only once its result is taken
    return !utf8.hasError();
}

// The code unit at byte i: a byte, or two bytes for UTF-16 in the given byte order.
template <qsizetype Einheit> char16_t einheitBei(const char* daten, qsizetype i, bool bigEndian) {
    const auto b = [&](qsizetype k) { return char16_t(static_cast<unsigned char>(daten[k])); };
    if constexpr (Einheit == 1)
        return b(i);
    return bigEndian ? char16_t(b(i) << 8 | b(i + 1)) : char16_t(b(i + 1) << 8 | b(i));
}

QByteArrayView bom(IniDatei::Kodierung kodierung) {
    using K = IniDatei::Kodierung;
    switch (kodierung) {
    case K::Utf8MitBom:
        return utf8Bom;
    case K::Utf16LeMitBom:
        return QByteArrayView(utf16LeBom, 2);
    case K::Utf16BeMitBom:
        return QByteArrayView(utf16BeBom, 2);
    default:
        return {};
    }
}

// The encoding the bytes show (see the header for the rules).
IniDatei::Kodierung erkennen(QByteArrayView daten) {
    using K = IniDatei::Kodierung;
    if (daten.startsWith(utf8Bom))
        return K::Utf8MitBom;
    if (daten.startsWith(QByteArrayView(utf16LeBom, 2)))
        return K::Utf16LeMitBom;
    if (daten.startsWith(QByteArrayView(utf16BeBom, 2)))
        return K::Utf16BeMitBom;
    if (daten.size() >= 2 && daten[0] != '\0' && daten[1] == '\0')
        return K::Utf16Le;
    if (daten.size() >= 2 && daten[0] == '\0' && daten[1] != '\0')
        return K::Utf16Be;
    return gueltigesUtf8(daten) ? K::Utf8 : K::Windows1252;
}

} // namespace

IniDatei IniDatei::laden(const QString& pfad, std::optional<Kodierung> kodierung) {
    IniDatei datei;
    datei.pfad_ = pfad;
    const QFileInfo info(pfad);
    if (!info.exists()) {
        datei.einlesen(QByteArray(), std::nullopt);
        return datei;
    }
    QFile f(pfad);
    if (info.isDir() || info.size() > GroessteDatei || !f.open(QIODevice::ReadOnly))
        throw IniFehler(QStringLiteral("Aus %1 kann nicht gelesen werden")
                            .arg(anzeigePfad(pfad))
                            .toStdString());
    QByteArray daten = f.read(GroessteDatei + 1);
    if (f.error() != QFileDevice::NoError || daten.size() > GroessteDatei)
        throw IniFehler(QStringLiteral("Aus %1 kann nicht gelesen werden")
                            .arg(anzeigePfad(pfad))
                            .toStdString());
    datei.einlesen(std::move(daten), kodierung);
    return datei;
}

IniDatei IniDatei::ausBytes(QByteArray daten, const QString& pfad,
                            std::optional<Kodierung> kodierung) {
    IniDatei datei;
    datei.pfad_ = pfad;
    datei.einlesen(std::move(daten), kodierung);
    return datei;
}

bool IniDatei::utf16() const {
    return kodierung_ == Kodierung::Utf16LeMitBom || kodierung_ == Kodierung::Utf16Le ||
           kodierung_ == Kodierung::Utf16BeMitBom || kodierung_ == Kodierung::Utf16Be;
}

QByteArrayView IniDatei::bytesVon(Stueck stueck) const {
    return QByteArrayView(daten_).sliced(stueck.von, stueck.laenge);
}

QStringView IniDatei::nameVon(const Zeile& zeile) const {
    return QStringView(namen_).sliced(zeile.name.von, zeile.name.laenge);
}

IniDatei::Stueck IniDatei::anhaengen(QByteArrayView bytes) {
    const Stueck stueck{daten_.size(), bytes.size()};
    daten_.append(bytes);
    return stueck;
}

QString IniDatei::dekodieren(QByteArrayView roh) const {
    switch (kodierung_) {
    case Kodierung::Utf16LeMitBom:
    case Kodierung::Utf16Le: {
        QString text(roh.size() / 2, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(roh.data(), text.size(), text.data());
        return text;
    }
    case Kodierung::Utf16BeMitBom:
    case Kodierung::Utf16Be: {
        QString text(roh.size() / 2, Qt::Uninitialized);
        qFromBigEndian<char16_t>(roh.data(), text.size(), text.data());
        return text;
    }
    case Kodierung::Windows1252:
        return DecodeWindows1252(std::string_view(roh.data(), size_t(roh.size())));
    default:
        return QString::fromUtf8(roh);
    }
}

// The text of daten_[anfang, stopp) when each unit of it is one character: in UTF-16, in
// Windows-1252 and in UTF-8 that is all ASCII. Empty otherwise.
QString IniDatei::textAmStueck(qsizetype anfang, qsizetype stopp) const {
    const QByteArrayView bytes = QByteArrayView(daten_).sliced(anfang, stopp - anfang);
    const bool einsZuEins = kodierung_ != Kodierung::Utf8 && kodierung_ != Kodierung::Utf8MitBom;
    if (!einsZuEins && !nurAscii(bytes))
        return {};
    return dekodieren(bytes);
}

QByteArray IniDatei::kodieren(const QString& text) const {
    switch (kodierung_) {
    case Kodierung::Utf16LeMitBom:
    case Kodierung::Utf16Le: {
        QByteArray roh(text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), roh.data());
        return roh;
    }
    case Kodierung::Utf16BeMitBom:
    case Kodierung::Utf16Be: {
        QByteArray roh(text.size() * 2, Qt::Uninitialized);
        qToBigEndian<char16_t>(text.utf16(), text.size(), roh.data());
        return roh;
    }
    case Kodierung::Windows1252:
        return EncodeWindows1252(text);
    default:
        return text.toUtf8();
    }
}

void IniDatei::einlesen(QByteArray daten, std::optional<Kodierung> vorgabe) {
    daten_ = std::move(daten);
    // A byte order mark is never in doubt; only the encodings told by guessing are kept.
    const Kodierung gezeigt = erkennen(daten_);
    kodierung_ = !vorgabe || !bom(gezeigt).isEmpty() ? gezeigt : *vorgabe;
    qsizetype anfang = 0;
    if (const QByteArrayView marke = bom(kodierung_); !marke.isEmpty() && daten_.startsWith(marke))
        anfang = marke.size();
    qsizetype stopp = daten_.size();
    // Half a code unit at the end of a UTF-16 file belongs to no line; it stays the file's last
    // byte, so that lines added after the last one do not start in the middle of a unit.
    if (utf16() && (stopp - anfang) % 2 != 0) {
        ungeradesEnde_ = daten_.right(1);
        --stopp;
    }
    // Every line but the last ends in a CR or an LF, which holds the byte 0x0D or 0x0A also in
    // UTF-16: enough room for all lines, at once.
    const QByteArrayView inhalt = QByteArrayView(daten_).sliced(anfang, stopp - anfang);
    zeilen_.reserve(size_t(inhalt.count('\r') + inhalt.count('\n') + 1));
    namen_.reserve(utf16() ? inhalt.size() / 2 : inhalt.size()); // no name is longer than the file
    if (utf16())
        zeilenSchneiden<2>(anfang, stopp);
    else
        zeilenSchneiden<1>(anfang, stopp);
    if (!zeilen_.empty() && zeilen_.front().ende.laenge > 0)
        zeilenEnde_ = zeilen_.front().ende;
    else
        zeilenEnde_ = anhaengen(kodieren(QStringLiteral("\r\n")));
}

// Cuts daten_[anfang, stopp), a whole number of units, into lines: after every LF and after every
// CR that no LF follows, a CR before an LF belonging to the ending. Units are bytes, or two bytes
// for UTF-16. The next CR and LF are looked up with the library's byte search, which also finds
// them among the bytes of other UTF-16 units; those are passed over.
template <qsizetype Einheit> void IniDatei::zeilenSchneiden(qsizetype anfang, qsizetype stopp) {
    const QByteArrayView bytes = QByteArrayView(daten_).first(stopp);
    const bool bigEndian =
        kodierung_ == Kodierung::Utf16BeMitBom || kodierung_ == Kodierung::Utf16Be;
    // The start of the next unit at or after von that is c, or stopp.
    const auto naechste = [&](qsizetype von, char c) {
        for (qsizetype i = bytes.indexOf(c, von); i >= 0; i = bytes.indexOf(c, i + 1)) {
            const qsizetype einheit = i - (i - anfang) % Einheit;
            if (einheitBei<Einheit>(bytes.data(), einheit, bigEndian) == char16_t(c))
                return einheit;
        }
        return stopp;
    };
    // Decoded at once where a line's text lies at the same place as its bytes; otherwise line by
    // line.
    const QString text = textAmStueck(anfang, stopp);
    const qsizetype textAnfang = anfang;
    const auto zeileLesen = [&](qsizetype von, qsizetype laenge, qsizetype endeLaenge) {
        Zeile& z = zeilen_.emplace_back();
        z.roh = {von, laenge};
        z.ende = {von + laenge, endeLaenge};
        if (laenge == 0)
            bestimmeArt(z, QStringView());
        else if (text.isEmpty())
            bestimmeArt(z, QStringView(dekodieren(bytesVon(z.roh))).trimmed());
        else
            bestimmeArt(
                z,
                QStringView(text).sliced((von - textAnfang) / Einheit, laenge / Einheit).trimmed());
        if (z.art == Art::Abschnitt)
            koepfe_.push_back(zeilen_.size() - 1);
    };
    qsizetype cr = naechste(anfang, '\r');
    qsizetype lf = naechste(anfang, '\n');
    while (anfang < stopp) {
        if (cr < anfang)
            cr = naechste(anfang, '\r');
        if (lf < anfang)
            lf = naechste(anfang, '\n');
        const qsizetype umbruch = std::min(cr, lf);
        if (umbruch == stopp)
            break;
        const bool crLf = umbruch == cr && lf == cr + Einheit && lf < stopp;
        const qsizetype endeLaenge = crLf ? 2 * Einheit : Einheit;
        zeileLesen(anfang, umbruch - anfang, endeLaenge);
        anfang = umbruch + endeLaenge;
    }
    if (anfang < stopp)
        zeileLesen(anfang, stopp - anfang, 0);
}

// Sets the line's kind and name from its decoded text, blanks at either end removed.
void IniDatei::bestimmeArt(Zeile& z, QStringView text) {
    QStringView name;
    if (text.isEmpty()) {
        z.art = Art::Leer;
    } else if (text.startsWith(u';')) {
        z.art = Art::Kommentar;
    } else if (text.startsWith(u'[')) {
        const qsizetype klammerZu = text.lastIndexOf(u']');
        z.art = klammerZu > 0 ? Art::Abschnitt : Art::Sonstige;
        if (klammerZu > 0)
            name = text.sliced(1, klammerZu - 1).trimmed();
    } else if (const qsizetype gleich = text.indexOf(u'='); gleich >= 0) {
        z.art = Art::Schluessel;
        name = text.first(gleich).trimmed();
    } else {
        z.art = Art::Sonstige;
    }
    z.name = {namen_.size(), name.size()};
    namen_.append(name);
}

IniDatei::Zeile IniDatei::neueZeile(const QString& text) {
    Zeile z;
    z.roh = anhaengen(kodieren(text));
    z.ende = zeilenEnde_;
    bestimmeArt(z, QStringView(dekodieren(bytesVon(z.roh))).trimmed());
    return z;
}

std::optional<size_t> IniDatei::abschnittIndex(const QString& abschnitt) const {
    for (const size_t kopf : koepfe_)
        if (gleicherName(nameVon(zeilen_[kopf]), abschnitt))
            return kopf;
    return std::nullopt;
}

size_t IniDatei::abschnittEnde(size_t kopf) const {
    const auto naechster = std::upper_bound(koepfe_.begin(), koepfe_.end(), kopf);
    return naechster == koepfe_.end() ? zeilen_.size() : *naechster;
}

void IniDatei::einfuegen(size_t vor, Zeile zeile) {
    const auto dahinter = std::lower_bound(koepfe_.begin(), koepfe_.end(), vor);
    for (auto k = dahinter; k != koepfe_.end(); ++k)
        ++*k;
    if (zeile.art == Art::Abschnitt)
        koepfe_.insert(dahinter, vor);
    zeilen_.insert(zeilen_.begin() + std::ptrdiff_t(vor), zeile);
}

IniDatei::Fundstelle IniDatei::finde(const QString& abschnitt, const QString& schluessel) const {
    Fundstelle f;
    f.kopf = abschnittIndex(abschnitt);
    if (!f.kopf)
        return f;
    const size_t ende = abschnittEnde(*f.kopf);
    for (size_t i = *f.kopf + 1; i < ende; ++i)
        if (zeilen_[i].art == Art::Schluessel && gleicherName(nameVon(zeilen_[i]), schluessel)) {
            f.schluessel = i;
            break;
        }
    return f;
}

QString IniDatei::wertVon(const Zeile& zeile) const {
    QString text = dekodieren(bytesVon(zeile.roh));
    // Cut in place: the value's characters stay where the line's text holds them.
    const QStringView wert = gelesen(QStringView(text).sliced(text.indexOf(u'=') + 1));
    const qsizetype anfang = wert.data() - text.constData();
    text.truncate(anfang + wert.size());
    text.remove(0, anfang);
    return text;
}

QString IniDatei::textVon(const Zeile& zeile) const {
    QString wert = wertVon(zeile);
    if (wert.size() > maxTextLaenge) {
        // never end the text in half a surrogate pair
        wert.truncate(wert.at(maxTextLaenge - 1).isHighSurrogate() ? maxTextLaenge - 1
                                                                   : maxTextLaenge);
    }
    return wert;
}

std::optional<QString> IniDatei::liesWert(const QString& abschnitt,
                                          const QString& schluessel) const {
    const std::optional<size_t> i = finde(abschnitt, schluessel).schluessel;
    if (!i)
        return std::nullopt;
    return wertVon(zeilen_[*i]);
}

QString IniDatei::liesText(const QString& abschnitt, const QString& schluessel,
                           const QString& vorgabe) const {
    const std::optional<size_t> i = finde(abschnitt, schluessel).schluessel;
    return i ? textVon(zeilen_[*i]) : vorgabe;
}

int32_t IniDatei::liesGanzzahl(const QString& abschnitt, const QString& schluessel,
                               int32_t vorgabe) const {
    const std::optional<QString> wert = liesWert(abschnitt, schluessel);
    if (!wert)
        return vorgabe;
    return IniGanzzahl(*wert).value_or(vorgabe);
}

bool IniDatei::liesBool(const QString& abschnitt, const QString& schluessel, bool vorgabe) const {
    return liesGanzzahl(abschnitt, schluessel, vorgabe ? 1 : 0) != 0;
}

void IniDatei::schreibeText(const QString& abschnitt, const QString& schluessel,
                            const QString& wert) {
    pruefeNamen(abschnitt, schluessel);
    const Fundstelle f = finde(abschnitt, schluessel);
    // What was read comes back unchanged, also where the written form would differ from it.
    if (f.schluessel && textVon(zeilen_[*f.schluessel]) == wert)
        return;
    setzeWert(f, abschnitt, schluessel, dateiText(wert));
}

void IniDatei::schreibeGanzzahl(const QString& abschnitt, const QString& schluessel, int32_t wert) {
    schreibeWert(abschnitt, schluessel, QString::number(wert));
}

void IniDatei::schreibeBool(const QString& abschnitt, const QString& schluessel, bool wert) {
    schreibeWert(abschnitt, schluessel, wert ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniDatei::schreibeWert(const QString& abschnitt, const QString& schluessel,
                            const QString& wert) {
    pruefeNamen(abschnitt, schluessel);
    setzeWert(finde(abschnitt, schluessel), abschnitt, schluessel, wert);
}

void IniDatei::setzeWert(const Fundstelle& f, const QString& abschnitt, const QString& schluessel,
                         const QString& wert) {
    if (f.schluessel) {
        Zeile& z = zeilen_[*f.schluessel];
        if (wertVon(z) == gelesen(wert))
            return;
        // The key's bytes up to its first '=' stay. In the 8-bit encodings that is the first '='
        // byte (UTF-8 never uses it inside a character); in UTF-16 every unit is one character.
        const QByteArrayView alt = bytesVon(z.roh);
        const qsizetype nachGleich =
            utf16() ? (dekodieren(alt).indexOf(u'=') + 1) * 2 : alt.indexOf('=') + 1;
        // The line's new bytes go after all others; the part that stays is copied first, as
        // appending may move the bytes it lies in.
        const QByteArray neu = alt.first(nachGleich).toByteArray() + kodieren(wert);
        z.roh = anhaengen(neu);
        return;
    }
    const QString neu = schluessel + u'=' + wert;
    const std::optional<size_t> kopf = f.kopf;
    if (!kopf) {
        if (!zeilen_.empty() && zeilen_.back().art != Art::Leer)
            einfuegen(zeilen_.size(), neueZeile(QString()));
        einfuegen(zeilen_.size(), neueZeile(u'[' + abschnitt + u']'));
        einfuegen(zeilen_.size(), neueZeile(neu));
        return;
    }
    // After the section's last key line; without one, after its last line that is not blank.
    const size_t ende = abschnittEnde(*kopf);
    size_t nach = *kopf;
    bool schluesselGesehen = false;
    for (size_t i = *kopf + 1; i < ende; ++i) {
        if (zeilen_[i].art == Art::Schluessel) {
            nach = i;
            schluesselGesehen = true;
        } else if (!schluesselGesehen && zeilen_[i].art != Art::Leer) {
            nach = i;
        }
    }
    einfuegen(nach + 1, neueZeile(neu));
}

// Saves whatever happens to the folder: a folder that is read-only while the file is writable
// gets the file written in place, as the profile functions would, without the temporary file.
void IniDatei::speichern() const {
    if (!DateiInhaltErsetzen(pfad_, bytes()).gelungen())
        throw IniFehler(QStringLiteral("In %1 kann nicht geschrieben werden")
                            .arg(anzeigePfad(pfad_))
                            .toStdString());
}

QByteArray IniDatei::bytes() const {
    // Every byte written comes from daten_, most of them once.
    QByteArray daten;
    daten.reserve(daten_.size() + zeilenEnde_.laenge + ungeradesEnde_.size());
    daten += bom(kodierung_);
    // Stretches that lie one after the other in daten_, as unchanged lines do, are copied as one.
    Stueck lauf;
    const auto anhaengen = [&](Stueck stueck) {
        if (stueck.von != lauf.von + lauf.laenge) {
            daten += bytesVon(lauf);
            lauf = {stueck.von, 0};
        }
        lauf.laenge += stueck.laenge;
    };
    for (size_t i = 0; i < zeilen_.size(); ++i) {
        const Zeile& z = zeilen_[i];
        anhaengen(z.roh);
        anhaengen(z.ende.laenge == 0 && i + 1 < zeilen_.size() ? zeilenEnde_ : z.ende);
    }
    daten += bytesVon(lauf);
    daten += ungeradesEnde_;
    return daten;
}

} // namespace fernwerk
