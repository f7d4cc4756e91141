#include "storage/IniDatei.h"

#include "storage/DateiErsetzen.h"
#include "storage/IniGanzzahl.h"
#include "storage/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

namespace fernwerk {

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";
constexpr char utf16LeBom[] = "\xFF\xFE";
constexpr char utf16BeBom[] = "\xFE\xFF";
constexpr qsizetype maxTextLaenge = 2047;

QString anzeigePfad(const QString& pfad) {
    return QDir::toNativeSeparators(QFileInfo(pfad).absoluteFilePath());
}

bool inAnfuehrungszeichen(const QString& text) {
    return text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
           text.back() == text.front();
}

// What the text after a key's '=' reads as.
QString gelesen(const QString& nachGleich) {
    QString wert = nachGleich.trimmed();
    if (inAnfuehrungszeichen(wert))
        wert = wert.mid(1, wert.size() - 2);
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

bool gleicherName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool gueltigesUtf8(const QByteArray& daten) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(daten); // the decoder works only once its result is taken
    return !utf8.hasError();
}

// The file's bytes as lines with their endings: cut after every LF and after every CR that no LF
// follows, a CR before an LF belonging to the ending. Units are bytes, or two bytes for UTF-16 in
// the given byte order.
std::vector<std::pair<QByteArray, QByteArray>> zeilenSchneiden(const QByteArray& daten,
                                                               qsizetype einheit, bool bigEndian) {
    std::vector<std::pair<QByteArray, QByteArray>> zeilen;
    const auto ist = [&](qsizetype i, char c) {
        if (i < 0 || i + einheit > daten.size())
            return false;
        if (einheit == 1)
            return daten[i] == c;
        return bigEndian ? daten[i] == '\0' && daten[i + 1] == c
                         : daten[i] == c && daten[i + 1] == '\0';
    };
    // Lines mostly share one ending; they share its bytes too, so that a line costs little more
    // than its own bytes.
    QByteArray letztesEnde;
    const auto ende = [&](qsizetype von, qsizetype bis) {
        if (QByteArrayView(daten).sliced(von, bis - von) != letztesEnde)
            letztesEnde = daten.mid(von, bis - von);
        return letztesEnde;
    };
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < daten.size(); i += einheit) {
        qsizetype inhaltEnde = i;
        if (ist(i, '\n')) {
            if (i - einheit >= anfang && ist(i - einheit, '\r'))
                inhaltEnde = i - einheit;
        } else if (!ist(i, '\r') || ist(i + einheit, '\n')) {
            continue;
        }
        zeilen.emplace_back(daten.mid(anfang, inhaltEnde - anfang), ende(inhaltEnde, i + einheit));
        anfang = i + einheit;
    }
    if (anfang < daten.size())
        zeilen.emplace_back(daten.mid(anfang), QByteArray());
    return zeilen;
}

QByteArray bom(IniDatei::Kodierung kodierung) {
    using K = IniDatei::Kodierung;
    switch (kodierung) {
    case K::Utf8MitBom:
        return utf8Bom;
    case K::Utf16LeMitBom:
        return QByteArray(utf16LeBom, 2);
    case K::Utf16BeMitBom:
        return QByteArray(utf16BeBom, 2);
    default:
        return {};
    }
}

// The encoding the bytes show (see the header for the rules).
IniDatei::Kodierung erkennen(const QByteArray& daten) {
    using K = IniDatei::Kodierung;
    if (daten.startsWith(utf8Bom))
        return K::Utf8MitBom;
    if (daten.startsWith(QByteArray(utf16LeBom, 2)))
        return K::Utf16LeMitBom;
    if (daten.startsWith(QByteArray(utf16BeBom, 2)))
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
    if (!info.exists())
        return datei;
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

QString IniDatei::dekodieren(const QByteArray& roh) const {
    switch (kodierung_) {
    case Kodierung::Utf16LeMitBom:
    case Kodierung::Utf16Le: {
        QString text(roh.size() / 2, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(roh.constData(), text.size(), text.data());
        return text;
    }
    case Kodierung::Utf16BeMitBom:
    case Kodierung::Utf16Be: {
        QString text(roh.size() / 2, Qt::Uninitialized);
        qFromBigEndian<char16_t>(roh.constData(), text.size(), text.data());
        return text;
    }
    case Kodierung::Windows1252:
        return DecodeWindows1252(std::string_view(roh.constData(), size_t(roh.size())));
    default:
        return QString::fromUtf8(roh);
    }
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
    // A byte order mark is never in doubt; only the encodings told by guessing are kept.
    const Kodierung gezeigt = erkennen(daten);
    kodierung_ = !vorgabe || !bom(gezeigt).isEmpty() ? gezeigt : *vorgabe;
    if (const QByteArray marke = bom(kodierung_); !marke.isEmpty() && daten.startsWith(marke))
        daten.remove(0, marke.size());
    // Half a code unit at the end of a UTF-16 file belongs to no line; it stays the file's last
    // byte, so that lines added after the last one do not start in the middle of a unit.
    if (utf16() && daten.size() % 2 != 0) {
        ungeradesEnde_ = daten.right(1);
        daten.chop(1);
    }
    const bool bigEndian =
        kodierung_ == Kodierung::Utf16BeMitBom || kodierung_ == Kodierung::Utf16Be;
    auto stuecke = zeilenSchneiden(daten, utf16() ? 2 : 1, bigEndian);
    zeilenEnde_ = kodieren(QStringLiteral("\r\n"));
    if (!stuecke.empty() && !stuecke.front().second.isEmpty())
        zeilenEnde_ = stuecke.front().second;
    zeilen_.reserve(stuecke.size());
    for (auto& [roh, ende] : stuecke)
        zeilen_.push_back(zerlege(std::move(roh), std::move(ende)));
}

IniDatei::Zeile IniDatei::zerlege(QByteArray roh, QByteArray ende) const {
    Zeile z;
    const QString text = dekodieren(roh).trimmed();
    z.roh = std::move(roh);
    z.ende = std::move(ende);
    const qsizetype klammerZu = text.lastIndexOf(u']');
    const qsizetype gleich = text.indexOf(u'=');
    if (text.isEmpty()) {
        z.art = Art::Leer;
    } else if (text.startsWith(u';')) {
        z.art = Art::Kommentar;
    } else if (text.startsWith(u'[')) {
        z.art = klammerZu > 0 ? Art::Abschnitt : Art::Sonstige;
        if (klammerZu > 0)
            z.name = text.mid(1, klammerZu - 1).trimmed();
    } else if (gleich >= 0) {
        z.art = Art::Schluessel;
        z.name = text.left(gleich).trimmed();
    } else {
        z.art = Art::Sonstige;
    }
    return z;
}

IniDatei::Zeile IniDatei::neueZeile(const QString& text) const {
    return zerlege(kodieren(text), zeilenEnde_);
}

std::optional<size_t> IniDatei::abschnittIndex(const QString& abschnitt) const {
    for (size_t i = 0; i < zeilen_.size(); ++i)
        if (zeilen_[i].art == Art::Abschnitt && gleicherName(zeilen_[i].name, abschnitt))
            return i;
    return std::nullopt;
}

size_t IniDatei::abschnittEnde(size_t kopf) const {
    size_t i = kopf + 1;
    while (i < zeilen_.size() && zeilen_[i].art != Art::Abschnitt)
        ++i;
    return i;
}

std::optional<size_t> IniDatei::schluesselIndex(const QString& abschnitt,
                                                const QString& schluessel) const {
    const std::optional<size_t> kopf = abschnittIndex(abschnitt);
    if (!kopf)
        return std::nullopt;
    const size_t ende = abschnittEnde(*kopf);
    for (size_t i = *kopf + 1; i < ende; ++i)
        if (zeilen_[i].art == Art::Schluessel && gleicherName(zeilen_[i].name, schluessel))
            return i;
    return std::nullopt;
}

QString IniDatei::wertVon(const Zeile& zeile) const {
    const QString text = dekodieren(zeile.roh);
    return gelesen(text.mid(text.indexOf(u'=') + 1));
}

std::optional<QString> IniDatei::liesWert(const QString& abschnitt,
                                          const QString& schluessel) const {
    const std::optional<size_t> i = schluesselIndex(abschnitt, schluessel);
    if (!i)
        return std::nullopt;
    return wertVon(zeilen_[*i]);
}

QString IniDatei::liesText(const QString& abschnitt, const QString& schluessel,
                           const QString& vorgabe) const {
    std::optional<QString> wert = liesWert(abschnitt, schluessel);
    if (!wert)
        return vorgabe;
    if (wert->size() > maxTextLaenge) {
        // never end the text in half a surrogate pair
        wert->truncate(wert->at(maxTextLaenge - 1).isHighSurrogate() ? maxTextLaenge - 1
                                                                     : maxTextLaenge);
    }
    return *wert;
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
    // What was read comes back unchanged, also where the written form would differ from it.
    if (schluesselIndex(abschnitt, schluessel) && liesText(abschnitt, schluessel) == wert)
        return;
    schreibeWert(abschnitt, schluessel, dateiText(wert));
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
    if (const std::optional<size_t> i = schluesselIndex(abschnitt, schluessel)) {
        Zeile& z = zeilen_[*i];
        if (wertVon(z) == gelesen(wert))
            return;
        // The key's bytes up to its first '=' stay. In the 8-bit encodings that is the first '='
        // byte (UTF-8 never uses it inside a character); in UTF-16 every unit is one character.
        const qsizetype nachGleich =
            utf16() ? (dekodieren(z.roh).indexOf(u'=') + 1) * 2 : z.roh.indexOf('=') + 1;
        z.roh = z.roh.left(nachGleich) + kodieren(wert);
        return;
    }
    const QString neu = schluessel + u'=' + wert;
    const std::optional<size_t> kopf = abschnittIndex(abschnitt);
    if (!kopf) {
        if (!zeilen_.empty() && zeilen_.back().art != Art::Leer)
            zeilen_.push_back(neueZeile(QString()));
        zeilen_.push_back(neueZeile(u'[' + abschnitt + u']'));
        zeilen_.push_back(neueZeile(neu));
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
    zeilen_.insert(zeilen_.begin() + std::ptrdiff_t(nach + 1), neueZeile(neu));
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
    QByteArray daten = bom(kodierung_);
    for (size_t i = 0; i < zeilen_.size(); ++i) {
        const Zeile& z = zeilen_[i];
        daten += z.roh;
        daten += z.ende.isEmpty() && i + 1 < zeilen_.size() ? zeilenEnde_ : z.ende;
    }
    daten += ungeradesEnde_;
    return daten;
}

} // namespace fernwerk
