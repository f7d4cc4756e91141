#include "storage/KlickAnwendungen.h"

#include "storage/DateiErsetzen.h"

#include <QFile>
#include <QList>

namespace fernwerk {

namespace {

const QByteArray Kopfzeile = QByteArrayLiteral("Fernwerk Klick-Anwendungen 1");

QByteArray kodieren(const QString& text) {
    QByteArray aus;
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == '%')
            aus += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            aus += c;
    }
    return aus;
}

QString dekodieren(const QByteArray& feld) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(feld));
}

int32_t ganzzahl(const QByteArray& feld, bool& ok) {
    const qlonglong wert = feld.toLongLong(&ok);
    ok = ok && wert >= INT32_MIN && wert <= INT32_MAX && !feld.startsWith('+') &&
         !feld.contains(' ');
    return static_cast<int32_t>(wert);
}

} // namespace

QByteArray KlickAnwendungenText(const KlickAnwendungen& anwendungen) {
    QByteArray text = Kopfzeile + '\n';
    for (const auto& [punkt, anwendung] : anwendungen)
        text += QByteArray::number(punkt.slot) + '\t' + QByteArray::number(punkt.x) + '\t' +
                QByteArray::number(punkt.y) + '\t' + kodieren(anwendung.anwendung) + '\t' +
                kodieren(anwendung.klasse) + '\n';
    return text;
}

KlickAnwendungen KlickAnwendungenAusText(const QByteArray& text) {
    if (!text.endsWith('\n'))
        throw KlickAnwendungenFehler("die Datei endet nicht mit einer vollständigen Zeile");
    const QList<QByteArray> zeilen = text.chopped(1).split('\n');
    if (zeilen.front() != Kopfzeile)
        throw KlickAnwendungenFehler("die erste Zeile nennt das Format nicht");
    KlickAnwendungen anwendungen;
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const QList<QByteArray> felder = zeilen[i].split('\t');
        bool ok = felder.size() == 5;
        KlickPunkt punkt;
        if (ok) {
            bool slotOk = false, xOk = false, yOk = false;
            punkt = {static_cast<int>(ganzzahl(felder[0], slotOk)), ganzzahl(felder[1], xOk),
                     ganzzahl(felder[2], yOk)};
            ok = slotOk && xOk && yOk && punkt.slot >= 1 && punkt.slot <= 6 &&
                 !felder[3].isEmpty() && !anwendungen.contains(punkt);
        }
        if (!ok)
            throw KlickAnwendungenFehler("Zeile " + std::to_string(i + 1) + " ist beschädigt");
        anwendungen[punkt] = {dekodieren(felder[3]), dekodieren(felder[4])};
    }
    return anwendungen;
}

void KlickAnwendungenSpeichern(const KlickAnwendungen& anwendungen, const QString& pfad) {
    const DateiErsetzen ersetzt = DateiInhaltErsetzen(pfad, KlickAnwendungenText(anwendungen));
    if (!ersetzt.gelungen())
        throw KlickAnwendungenFehler(ersetzt.fehlerText.toStdString());
}

KlickAnwendungen KlickAnwendungenLaden(const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw KlickAnwendungenFehler(datei.errorString().toStdString());
    const QByteArray text = datei.readAll();
    if (datei.error() != QFile::NoError)
        throw KlickAnwendungenFehler(datei.errorString().toStdString());
    return KlickAnwendungenAusText(text);
}

} // namespace fernwerk
