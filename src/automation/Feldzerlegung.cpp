/*
 * Walks the text once from left to right with a cursor class. FelderZerlegen picks the reader for
 * each field by its first character, then steps over blanks and at most one "#" before the next.
 * Both readers move the same position, so each has to leave it just behind what it took.
 */
#include "automation/Feldzerlegung.h"

namespace fernwerk {

namespace {

bool istLeer(QChar c) {
    return c.unicode() >= 0x01 && c.unicode() <= 0x20;
}

class Leser {
public:
    // Keeps a reference, so the text must outlive the reader. The end is fixed here: the first NUL
    // or, without one, the text's length.
    explicit Leser(const QString& text) : text_(text), ende_(text.indexOf(QChar(u'\0'))) {
        if (ende_ < 0)
            ende_ = text.size();
    }

    bool amEnde() const { return pos_ >= ende_; }
    QChar aktuell() const { return text_.at(pos_); }
    bool folgtNichts() const { return pos_ + 1 >= ende_; }
    void weiter() { ++pos_; }

    void leerUeberspringen() {
        while (!amEnde() && istLeer(aktuell()))
            ++pos_;
    }

    QString zitiertesFeld() {
        QString feld;
        ++pos_; // opening quote
        while (!amEnde()) {
            const QChar c = aktuell();
            ++pos_;
            if (c != u'"') {
                feld.append(c);
            } else if (!amEnde() && aktuell() == u'"') {
                feld.append(c);
                ++pos_;
            } else {
                return feld;
            }
        }
        return feld; // no closing quote: the field runs to the end of the text
    }

    QString einfachesFeld() {
        const qsizetype anfang = pos_;
        while (!amEnde() && aktuell() != u'#' && aktuell().unicode() > 0x20)
            ++pos_;
        return text_.mid(anfang, pos_ - anfang);
    }

private:
    const QString& text_;
    qsizetype ende_;
    qsizetype pos_ = 0;
};

} // namespace

QStringList FelderZerlegen(const QString& text) {
    QStringList felder;
    Leser l(text);
    l.leerUeberspringen();
    while (!l.amEnde()) {
        // At a "#" the unquoted reader takes nothing, so "a##b" gives "a", "" and "b".
        felder.append(l.aktuell() == u'"' ? l.zitiertesFeld() : l.einfachesFeld());
        l.leerUeberspringen();
        if (!l.amEnde() && l.aktuell() == u'#') {
            // The loop ends after this "#", so the empty last field has to be added here: "a#"
            // gives "a" and "".
            if (l.folgtNichts())
                felder.append(QString());
            l.weiter();
            l.leerUeberspringen();
        }
    }
    return felder;
}

} // namespace fernwerk
