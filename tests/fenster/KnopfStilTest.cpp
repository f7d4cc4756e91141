// The window's push buttons on a style that paints buttons the way the Windows themes do: a wide
// margin inside the frame and a face of the theme's own colour, whatever the palette says. The
// caption "Löschen" must still show whole on a 45-pixel button, and the Click button's recording
// colour must show.
#include "steuerelemente/KnopfStil.h"
#include "fenster/TForm1.h"
#include "steuerelemente/Schrift.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

using namespace fernwerk;

namespace {

class ThemenStil : public QProxyStyle {
public:
    static inline const QColor Flaeche{225, 225, 225};

    ThemenStil() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        if (element == SE_PushButtonContents)
            return option->rect.adjusted(8, 4, -8, -4);
        return QProxyStyle::subElementRect(element, option, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* knopf = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element == CE_PushButtonBevel) {
            painter->fillRect(option->rect, Flaeche);
            painter->setPen(Qt::gray);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        } else if (element == CE_PushButton && knopf) {
            proxy()->drawControl(CE_PushButtonBevel, option, painter, widget);
            painter->save();
            painter->setClipRect(subElementRect(SE_PushButtonContents, option, widget));
            painter->setPen(Qt::black);
            painter->drawText(option->rect, Qt::AlignCenter | Qt::TextDontClip, knopf->text);
            painter->restore();
        } else {
            QProxyStyle::drawControl(element, option, painter, widget);
        }
    }
};

struct Tinte {
    int links = -1, rechts = -1;
    int breite() const { return links < 0 ? 0 : rechts - links + 1; }
};

// The columns inside the frame that hold dark pixels, the caption's ink.
Tinte tinte(const QImage& bild) {
    Tinte t;
    for (int x = 1; x < bild.width() - 1; ++x)
        for (int y = 1; y < bild.height() - 1; ++y)
            if (qGray(bild.pixel(x, y)) < 200) {
                if (t.links < 0)
                    t.links = x;
                t.rechts = x;
                break;
            }
    return t;
}

struct Knopf {
    QPushButton knopf{QStringLiteral("Löschen")};

    explicit Knopf(QStyle* stil) {
        knopf.setStyle(stil);
        knopf.setFont(FensterSchrift());
        knopf.resize(45, 25);
    }
    QImage bild() { return knopf.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void faerben(const QColor& farbe) {
        QPalette p = knopf.palette();
        p.setColor(QPalette::Button, farbe);
        knopf.setPalette(p);
    }
};

} // namespace

TEST(KnopfStil, TheWholeCaptionShowsWhereTheThemeKeepsAWideMargin) {
    ThemenStil thema;
    KnopfStil stil;
    stil.setBaseStyle(new ThemenStil);
    Knopf ohne(&thema), mit(&stil);
    const int textBreite =
        QFontMetrics(mit.knopf.font()).tightBoundingRect(QStringLiteral("Löschen")).width();
    ASSERT_LE(textBreite, 45 - 2 * KnopfStil::Rahmen) << "the caption fits the button";

    // The fixture shows the fault: the theme alone cuts the caption at its margin.
    EXPECT_LT(tinte(ohne.bild()).breite(), textBreite - 4);

    const Tinte t = tinte(mit.bild());
    EXPECT_GE(t.breite(), textBreite - 1) << "ink from " << t.links << " to " << t.rechts;
    EXPECT_GE(t.links, KnopfStil::Rahmen);
    EXPECT_LT(t.rechts, 45 - KnopfStil::Rahmen);
}

TEST(KnopfStil, AButtonsOwnColourShowsOnTheThemesFace) {
    ThemenStil thema;
    KnopfStil stil;
    stil.setBaseStyle(new ThemenStil);
    Knopf ohne(&thema), mit(&stil), ungefaerbt(&stil);
    ohne.faerben(TForm1::AufnahmeFarbe);
    mit.faerben(TForm1::AufnahmeFarbe);
    mit.knopf.setDown(true);

    const QPoint innen(KnopfStil::Rahmen + 1, KnopfStil::Rahmen + 1);
    EXPECT_EQ(QColor(ohne.bild().pixel(innen)), ThemenStil::Flaeche) << "the fault";
    EXPECT_EQ(QColor(mit.bild().pixel(innen)), TForm1::AufnahmeFarbe);
    EXPECT_EQ(QColor(ungefaerbt.bild().pixel(innen)), ThemenStil::Flaeche);
    // The frame stays the theme's.
    EXPECT_NE(QColor(mit.bild().pixel(0, 12)), TForm1::AufnahmeFarbe);
}
