#include "storage/IniDatei.h"

#include "storage/GleicherInhalt.h"
#include "storage/IniGanzzahl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace fernwerk {

namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype maxTextLaenge = 2047;

QString anzeigePfad(const QString& pfad) {
    return QDir::toNativeSeparators(QFileInfo(pfad).absoluteFilePath());
}

bool inAnfuehrungszeichen(const QString& text) {
    return text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
           text.back() == text.front();
}

// The text as it stands after "key=": no line break can follow, and what the read rules would
// strip is protected by quotes.
QByteArray dateiText(const QString& text) {
    qsizetype ende = 0;
    while (ende < text.size() && text[ende] != u'\r' && text[ende] != u'\n' && text[ende] != u'\0')
        ++ende;
    const QString zeile = text.left(ende);
    if (zeile != zeile.trimmed() || inAnfuehrungszeichen(zeile))
        return '"' + zeile.toUtf8() + '"';
    return zeile.toUtf8();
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

} // namespace

IniDatei IniDatei::laden(const QString& pfad) {
    IniDatei datei;
    datei.pfad_ = pfad;
    const QFileInfo info(pfad);
    if (!info.exists())
        return datei;
    QFile f(pfad);
    if (info.isDir() || !f.open(QIODevice::ReadOnly))
        throw IniFehler(QStringLiteral("Aus %1 kann nicht gelesen werden")
                            .arg(anzeigePfad(pfad))
                            .toStdString());
    QByteArray daten = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw IniFehler(QStringLiteral("Aus %1 kann nicht gelesen werden")
                            .arg(anzeigePfad(pfad))
                            .toStdString());
    datei.einlesen(std::move(daten));
    return datei;
}

void IniDatei::einlesen(QByteArray daten) {
    if (daten.startsWith(utf8Bom)) {
        bom_ = true;
        daten.remove(0, 3);
    }
    const qsizetype erstesLf = daten.indexOf('\n');
    if (erstesLf == 0 || (erstesLf > 0 && daten[erstesLf - 1] != '\r'))
        zeilenEnde_ = "\n";
    QList<QByteArray> stuecke = daten.split('\n');
    if (stuecke.back().isEmpty())
        stuecke.removeLast(); // the piece after the final line break is no line
    zeilen_.reserve(size_t(stuecke.size()));
    for (QByteArray& roh : stuecke) {
        if (roh.endsWith('\r'))
            roh.chop(1);
        zeilen_.push_back(zerlege(std::move(roh)));
    }
}

IniDatei::Zeile IniDatei::zerlege(QByteArray roh) {
    Zeile z;
    const QString text = QString::fromUtf8(roh).trimmed();
    z.roh = std::move(roh);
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

std::optional<QString> IniDatei::liesWert(const QString& abschnitt,
                                          const QString& schluessel) const {
    const std::optional<size_t> i = schluesselIndex(abschnitt, schluessel);
    if (!i)
        return std::nullopt;
    const QByteArray& roh = zeilen_[*i].roh;
    QString wert = QString::fromUtf8(roh.mid(roh.indexOf('=') + 1)).trimmed();
    if (inAnfuehrungszeichen(wert))
        wert = wert.mid(1, wert.size() - 2);
    return wert;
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
    schreibeWert(abschnitt, schluessel, dateiText(wert));
}

void IniDatei::schreibeGanzzahl(const QString& abschnitt, const QString& schluessel, int32_t wert) {
    schreibeWert(abschnitt, schluessel, QByteArray::number(wert));
}

void IniDatei::schreibeBool(const QString& abschnitt, const QString& schluessel, bool wert) {
    schreibeWert(abschnitt, schluessel, wert ? "1" : "0");
}

void IniDatei::schreibeWert(const QString& abschnitt, const QString& schluessel,
                            const QByteArray& wert) {
    pruefeNamen(abschnitt, schluessel);
    if (const std::optional<size_t> i = schluesselIndex(abschnitt, schluessel)) {
        QByteArray& roh = zeilen_[*i].roh;
        roh.truncate(roh.indexOf('=') + 1);
        roh += wert;
        return;
    }
    const QByteArray neueZeile = schluessel.toUtf8() + '=' + wert;
    const std::optional<size_t> kopf = abschnittIndex(abschnitt);
    if (!kopf) {
        if (!zeilen_.empty() && zeilen_.back().art != Art::Leer)
            zeilen_.push_back(zerlege(QByteArray()));
        zeilen_.push_back(zerlege('[' + abschnitt.toUtf8() + ']'));
        zeilen_.push_back(zerlege(neueZeile));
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
    zeilen_.insert(zeilen_.begin() + std::ptrdiff_t(nach + 1), zerlege(neueZeile));
}

void IniDatei::speichern() const {
    QByteArray daten;
    if (bom_)
        daten += utf8Bom;
    for (const Zeile& z : zeilen_) {
        daten += z.roh;
        daten += zeilenEnde_;
    }
    if (GleicherInhalt(pfad_, daten))
        return;
    QSaveFile f(pfad_);
    if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit())
        throw IniFehler(QStringLiteral("In %1 kann nicht geschrieben werden")
                            .arg(anzeigePfad(pfad_))
                            .toStdString());
}

} // namespace fernwerk
