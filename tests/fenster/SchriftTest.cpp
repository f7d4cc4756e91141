// Every caption of the window is fully visible at its designed geometry: labels, check boxes,
// buttons, group titles, table headers and the step tables' cells, measured with the font each
// control draws with against the space its style gives the text.
#include "FensterFixture.h"

#include "steuerelemente/Schrift.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyleOption>
#include <QTableView>

using namespace fernwerk;

namespace {

struct Platz {
    QString wo;
    QString text;
    int breite;     // the text's advance
    int verfuegbar; // the width the control gives it
    int hoehe = 0;
    int hoeheVerfuegbar = 0;
};

QString name(const QWidget* w) {
    const QWidget* mitName = w;
    while (mitName && mitName->objectName().isEmpty())
        mitName = mitName->parentWidget();
    return mitName ? mitName->objectName() : QStringLiteral("?");
}

// Ink height: a 15 pixel button has room for the letters, not for a full line's leading.
int tinte(const QFontMetrics& m, const QString& text) {
    return m.tightBoundingRect(text).height();
}

void knoepfe(QWidget* w, std::vector<Platz>& p) {
    const QFontMetrics m(w->font());
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton o;
        o.initFrom(box);
        o.text = box->text();
        const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, box);
        p.push_back({name(w), o.text, m.horizontalAdvance(o.text), r.width(), tinte(m, o.text),
                     r.height()});
    } else if (auto* knopf = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(knopf);
        o.text = knopf->text();
        const QRect r = knopf->style()->subElementRect(QStyle::SE_PushButtonContents, &o, knopf);
        p.push_back({name(w), o.text, m.horizontalAdvance(o.text), r.width(), tinte(m, o.text),
                     r.height()});
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        const QRect r = label->contentsRect();
        p.push_back({name(w), label->text(), m.horizontalAdvance(label->text()), r.width(),
                     m.height(), r.height()});
    } else if (auto* gruppe = qobject_cast<QGroupBox*>(w); gruppe && !gruppe->title().isEmpty()) {
        QStyleOptionGroupBox o;
        o.initFrom(gruppe);
        o.text = gruppe->title();
        o.textAlignment = gruppe->alignment();
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        o.lineWidth = 1;
        const QRect r = gruppe->style()->subControlRect(QStyle::CC_GroupBox, &o,
                                                        QStyle::SC_GroupBoxLabel, gruppe);
        // The title's rectangle is made to the text's size; it must end inside the frame.
        p.push_back({name(w), o.text, m.horizontalAdvance(o.text), gruppe->width() - r.left(),
                     tinte(m, o.text), gruppe->height() - r.top()});
    }
}

void kopf(QHeaderView* h, std::vector<Platz>& p) {
    const QFontMetrics m(h->font());
    const int rand = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
        const QString text = h->model()->headerData(i, h->orientation()).toString();
        QStyleOptionHeader o;
        o.initFrom(h);
        o.rect = QRect(0, 0, h->sectionSize(i), h->height());
        o.section = i;
        o.text = text;
        // With a sort indicator, which leaves the text the least room.
        o.state |= QStyle::State_Horizontal;
        o.sortIndicator = QStyleOptionHeader::SortDown;
        const QRect r = h->style()->subElementRect(QStyle::SE_HeaderLabel, &o, h);
        p.push_back({name(h) + QStringLiteral(" header"), text, m.horizontalAdvance(text),
                     r.width(), tinte(m, text), h->height() - 2 * rand});
    }
}

void zellen(QTableView* t, std::vector<Platz>& p) {
    const QFontMetrics m(t->font());
    const int rand = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    for (int zeile = 0; zeile < t->model()->rowCount(); ++zeile)
        for (int spalte = 0; spalte < t->model()->columnCount(); ++spalte) {
            const QString text = t->model()->index(zeile, spalte).data().toString();
            p.push_back({name(t) + QStringLiteral(" cell"), text, m.horizontalAdvance(text),
                         t->columnWidth(spalte) - 2 * rand, tinte(m, text), t->rowHeight(zeile)});
        }
}

// A group's title and the top line of its frame must not run into the controls in the group.
QStringList ueberdeckteTitel(QWidget* fenster) {
    QStringList ueberdeckt;
    for (QGroupBox* g : fenster->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(fenster) || g->title().isEmpty())
            continue;
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect titel =
            g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        const QRect rahmen =
            g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxFrame, g);
        for (QWidget* kind : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!kind->isVisibleTo(fenster))
                continue;
            if (kind->geometry().intersects(titel))
                ueberdeckt << QStringLiteral("%1 title covers %2").arg(name(g), name(kind));
            if (kind->geometry().top() <= rahmen.top())
                ueberdeckt << QStringLiteral("%1 frame runs through %2").arg(name(g), name(kind));
        }
    }
    return ueberdeckt;
}

// Everything too narrow or too low for its text, as "where 'text' needs w of v".
QStringList zuEng(QWidget* fenster) {
    std::vector<Platz> plaetze;
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(fenster))
            continue;
        knoepfe(w, plaetze);
        if (auto* h = qobject_cast<QHeaderView*>(w))
            kopf(h, plaetze);
        if (auto* t = qobject_cast<QTableView*>(w))
            zellen(t, plaetze);
    }
    QStringList eng = ueberdeckteTitel(fenster);
    for (const Platz& p : plaetze) {
        if (p.breite > p.verfuegbar)
            eng << QStringLiteral("%1 '%2' needs width %3 of %4")
                       .arg(p.wo, p.text)
                       .arg(p.breite)
                       .arg(p.verfuegbar);
        if (p.hoehe > p.hoeheVerfuegbar)
            eng << QStringLiteral("%1 '%2' needs height %3 of %4")
                       .arg(p.wo, p.text)
                       .arg(p.hoehe)
                       .arg(p.hoeheVerfuegbar);
    }
    return eng;
}

struct SchriftFixture : FensterFixture {
    void SetUp() override {
        FensterFixture::SetUp();
        // The widest contents the step tables and the block list hold in daily use.
        for (const char* befehl : {"Warten", "Click", "Paste"})
            for (WhatsappSlot& s : form->whatsapp) {
                const ZeilenHandle z = s.tabelle->anhaengen();
                ZelleSetzen(z, s.befehl, befehl);
                ZelleSetzen(z, s.x, "-3840");
                ZelleSetzen(z, s.y, "-2160");
            }
        ZelleSetzen(form->Tabelle_Sperrliste->anhaengen(), form->Tabelle_SperrlisteTelefonnummer,
                    "+4930123456789");
        form->show();
    }
};

} // namespace

TEST_F(SchriftFixture, WithTahomaEveryCaptionFitsItsControl) {
    ASSERT_EQ(QFontInfo(form->font()).family(), "Tahoma") << "fonts-wine is part of the setup";
    EXPECT_EQ(form->font().pixelSize(), 11);
    const QStringList eng = zuEng(form.get());
    EXPECT_TRUE(eng.isEmpty()) << eng.join(u'\n').toStdString();
}

// The substitute is chosen by the captions' Tahoma widths kept in the program: each caption the
// window shows is listed there, with the width Tahoma gives it.
TEST_F(SchriftFixture, EveryCaptionHasItsTahomaWidthForTheSubstitute) {
    ASSERT_EQ(QFontInfo(form->font()).family(), "Tahoma") << "fonts-wine is part of the setup";
    std::vector<Platz> plaetze;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form.get()))
            continue;
        knoepfe(w, plaetze);
        if (auto* h = qobject_cast<QHeaderView*>(w); h && h->orientation() == Qt::Horizontal)
            kopf(h, plaetze);
    }
    QStringList fehlend;
    for (const Platz& p : plaetze) {
        if (p.text.isEmpty())
            continue;
        if (TahomaBreite(p.text) != p.breite)
            fehlend << QStringLiteral("{u\"%1\", %2}, (%3)").arg(p.text).arg(p.breite).arg(p.wo);
    }
    fehlend.removeDuplicates();
    EXPECT_TRUE(fehlend.isEmpty()) << "TahomaBreiten (steuerelemente/Schrift.cpp) lacks:\n"
                                   << fehlend.join(u'\n').toStdString();
}

TEST_F(SchriftFixture, WithoutTahomaTheSubstituteFitsAsWell) {
    const QFont ersatz = ErsatzSchrift();
    EXPECT_NE(QFontInfo(ersatz).family(), "Tahoma");
    form->setFont(ersatz);
    const QStringList eng = zuEng(form.get());
    EXPECT_TRUE(eng.isEmpty()) << QFontInfo(ersatz).family().toStdString() << " "
                               << ersatz.pixelSize() << "px\n"
                               << eng.join(u'\n').toStdString();
}

TEST_F(SchriftFixture, TheWiderFallbackOfTodayDoesNotFit) {
    // The walk finds what it is meant to find: a font as wide as fontconfig's answer to "Tahoma".
    QFont breit(QStringLiteral("DejaVu Sans"));
    breit.setPointSize(8);
    form->setFont(breit);
    const QStringList eng = zuEng(form.get());
    EXPECT_TRUE(eng.join(u'\n').contains("Check_DebugNachrichten 'Debug Nachrichten'"))
        << eng.join(u'\n').toStdString();
}
