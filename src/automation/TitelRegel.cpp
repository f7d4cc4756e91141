#include "automation/TitelRegel.h"

#include <QRegularExpression>
#include <QStringList>

namespace fernwerk {

namespace {

// The unread marks messengers and browsers put before a title (or after it, on some): "(3)",
// "(99+)", "[2]", "*", "•", "●".
const QRegularExpression ZaehlerVorn(QStringLiteral(R"(^(?:\(\d+\+?\)|\[\d+\+?\]|[*•●])\s*)"));
const QRegularExpression ZaehlerHinten(QStringLiteral(R"(\s*(?:\(\d+\+?\)|\[\d+\+?\])$)"));
const QRegularExpression Trenner(QStringLiteral(" (?:-|–|—|\\||·) "));
// Marks without width that some pages and browsers put in (Edge in "Microsoft​ Edge").
const QRegularExpression OhneBreite(QStringLiteral("[\\x{200B}-\\x{200F}\\x{2060}\\x{FEFF}]"));

QStringList teile(const QString& titel) {
    QString rein = titel;
    rein.remove(OhneBreite);
    rein = rein.normalized(QString::NormalizationForm_C);
    QStringList teile;
    for (QString teil : rein.split(Trenner)) {
        teil = teil.trimmed();
        for (qsizetype vorher = -1; vorher != teil.size();) {
            vorher = teil.size();
            teil.remove(ZaehlerVorn);
            teil.remove(ZaehlerHinten);
            teil = teil.trimmed();
        }
        if (!teil.isEmpty())
            teile << teil.toCaseFolded();
    }
    if (teile.size() > 1)
        teile.removeLast();
    return teile;
}

} // namespace

bool TitelPasst(const QString& aufgenommen, const QString& jetzt) {
    const QStringList erwartet = teile(aufgenommen);
    if (erwartet.isEmpty())
        return true;
    const QStringList da = teile(jetzt);
    for (const QString& teil : erwartet)
        if (da.contains(teil))
            return true;
    return false;
}

} // namespace fernwerk
