// The window by keyboard alone: Tab and Shift+Tab walk every control and come back, also out of a
// step table with rows; Ctrl+Tab always leaves a table; the focus can be seen on the red and
// green boxes and in an empty table; every control says what it does.
#include "FensterFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <set>
#include <vector>

using namespace fernwerk;

namespace {

struct Tastatur : FensterFixture {
    // The controls in the order Tab visits them: the top strip from left to right, the six
    // slots, the block list, the log.
    std::vector<QWidget*> reihe() const {
        TForm1& f = *form;
        std::vector<QWidget*> r = {f.cxSpinEdit1,
                                   f.Check_PortAktiv,
                                   f.Check_Automatik,
                                   f.EditText_RufnummernPrafix,
                                   f.Check_VorneAnstellen,
                                   f.EditSpin_WarteZeit1,
                                   f.Check_DebugNachrichten,
                                   f.EditSpinKeyDownKeyUpDelay,
                                   f.EditSpinKey2KeyDelay,
                                   f.Check_FensterVorholen};
        for (const WhatsappSlot& s : f.whatsapp)
            r.insert(r.end(), {s.ansicht, s.click, s.paste, s.warten, s.loeschen, s.aktiv});
        r.insert(r.end(), {f.Tabelle_SperrlisteAnsicht, f.Btn_RufnummernSperreClear,
                           f.Check_RufnummernSperren, f.cxMemo1, f.Btn_Clear});
        return r;
    }
    // The control that holds the focus (a spin box's own line edit counts as the spin box).
    QWidget* fokus() const {
        const auto r = reihe();
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (std::find(r.begin(), r.end(), w) != r.end())
                return w;
        return QApplication::focusWidget();
    }
    static std::string name(const QWidget* w) {
        return w ? (w->accessibleName() + " (" + w->objectName() + ")").toStdString() : "none";
    }
    // Presses the key until the focus is back where it started; the controls visited.
    std::vector<std::string> rundgang(Qt::Key k, Qt::KeyboardModifiers m) {
        std::vector<std::string> besucht;
        QWidget* start = fokus();
        for (int i = 0; i < 100; ++i) {
            taste(k, m);
            besucht.push_back(name(fokus()));
            if (fokus() == start)
                break;
        }
        return besucht;
    }
};

} // namespace

TEST_F(Tastatur, TabAndShiftTabWalkEveryControlFromAFilledTableAndBack) {
    schritte(1, {{"Click", "10", "20"}, {"Warten", "500", nullptr}, {"Paste", nullptr, nullptr}});
    schritte(4, {{"Paste", nullptr, nullptr}});
    ZelleSetzen(form->Tabelle_Sperrliste->anhaengen(), form->Tabelle_SperrlisteTelefonnummer,
                "0301234");
    ASSERT_TRUE(zeigen());
    ASSERT_EQ(fokus(), form->whatsapp[0].ansicht) << "the first slot's steps have the focus";

    const auto r = reihe();
    const auto start = std::find(r.begin(), r.end(), form->whatsapp[0].ansicht);
    std::vector<std::string> vorwaerts, rueckwaerts;
    for (auto it = start + 1; it != r.end(); ++it)
        vorwaerts.push_back(name(*it));
    for (auto it = r.begin(); it <= start; ++it)
        vorwaerts.push_back(name(*it));
    for (auto it = start; it != r.begin(); --it)
        rueckwaerts.push_back(name(*(it - 1)));
    for (auto it = r.end(); it != start; --it)
        rueckwaerts.push_back(name(*(it - 1)));

    EXPECT_EQ(rundgang(Qt::Key_Tab, Qt::NoModifier), vorwaerts);
    // X11 delivers Shift+Tab as Backtab.
    EXPECT_EQ(rundgang(Qt::Key_Backtab, Qt::ShiftModifier), rueckwaerts);
    EXPECT_EQ(rundgang(Qt::Key_Tab, Qt::ShiftModifier), rueckwaerts);

    // No control is left out of the walk.
    std::set<QWidget*> erreichbar;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->isVisibleTo(form.get()) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            !w->parentWidget()->inherits("QAbstractSpinBox"))
            erreichbar.insert(w);
    for (QWidget* w : erreichbar)
        EXPECT_NE(std::find(r.begin(), r.end(), w), r.end()) << name(w);
}

TEST_F(Tastatur, CtrlTabAlwaysLeavesAStepTableAndTabMovesBetweenCellsOnlyInAnEditor) {
    schritte(2, {{"Click", "10", "20"}, {"Paste", nullptr, nullptr}});
    ASSERT_TRUE(zeigen());
    const WhatsappSlot& s = form->whatsapp[1];
    struct Fall {
        Qt::Key taste;
        Qt::KeyboardModifiers mod;
        QWidget* ziel;
    };
    const Fall faelle[] = {
        {Qt::Key_Tab, Qt::ControlModifier, s.click},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, form->whatsapp[0].aktiv},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, form->whatsapp[0].aktiv},
        {Qt::Key_Tab, Qt::NoModifier, s.click},
        {Qt::Key_Backtab, Qt::ShiftModifier, form->whatsapp[0].aktiv}};
    for (const Fall& f : faelle) {
        s.ansicht->setFocus(Qt::TabFocusReason);
        s.ansicht->setCurrentIndex(s.tabelle->index(1, 0));
        taste(f.taste, f.mod);
        EXPECT_EQ(name(fokus()), name(f.ziel)) << f.taste << " " << f.mod.toInt();
    }

    // In an open editor Tab moves to the next cell and keeps editing there.
    klicken(s.ansicht->viewport(), s.ansicht->visualRect(s.tabelle->index(0, 1)).center());
    ASSERT_TRUE(s.ansicht->editorOffen());
    taste(Qt::Key_A);
    taste(Qt::Key_Tab);
    EXPECT_TRUE(s.ansicht->editorOffen());
    EXPECT_EQ(s.ansicht->currentIndex(), s.tabelle->index(0, 2));
    EXPECT_EQ(fokus(), s.ansicht);
    taste(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(s.ansicht->currentIndex(), s.tabelle->index(0, 1));
    EXPECT_EQ(fokus(), s.ansicht);
    // Ctrl+Tab keeps what was typed and leaves the table.
    taste(Qt::Key_B);
    taste(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(name(fokus()), name(s.click));
    EXPECT_FALSE(s.ansicht->editorOffen());
    EXPECT_EQ(spalte(s.tabelle, 1), (QStringList{"b", "<unset>"}));
    EXPECT_EQ(spalte(s.tabelle, 0), (QStringList{"Click", "Paste"}));
}

// The style's focus frame is a shade of the background; the rings drawn here stand out.
TEST_F(Tastatur, TheFocusShowsOnTheStatusBoxesAndInAnEmptyTable) {
    ASSERT_TRUE(zeigen());
    form->Check_Automatik->setzeStatus(true); // green
    for (CheckBox* box : {form->Check_PortAktiv, form->Check_Automatik}) {
        const QColor hinten = box->statusFarbe();
        const QPoint rand(box->width() / 2, 0), innen(box->width() / 2, 1);
        form->cxSpinEdit1->setFocus();
        QImage ohne = box->grab().toImage();
        EXPECT_EQ(ohne.pixelColor(rand), hinten) << name(box);
        box->setFocus(Qt::TabFocusReason);
        QImage mit = box->grab().toImage();
        EXPECT_EQ(mit.pixelColor(rand), QColor(Qt::black)) << name(box);
        EXPECT_EQ(mit.pixelColor(innen), QColor(Qt::white)) << name(box);
    }

    TabellenAnsicht* leer = form->whatsapp[2].ansicht;
    ASSERT_EQ(leer->tabelle()->anzahlZeilen(), 0);
    const QColor markierung = leer->palette().color(QPalette::Highlight);
    const QPoint links(1, leer->viewport()->height() / 2);
    form->cxSpinEdit1->setFocus();
    EXPECT_NE(leer->viewport()->grab().toImage().pixelColor(links), markierung);
    leer->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(leer->viewport()->grab().toImage().pixelColor(links), markierung);
}

TEST_F(Tastatur, EveryControlHasAOneLineGermanTooltipAndItsOwnAccessibleName) {
    std::set<QString> namen;
    for (QWidget* w : reihe()) {
        EXPECT_FALSE(w->toolTip().isEmpty()) << name(w);
        EXPECT_FALSE(w->toolTip().contains(u'\n')) << name(w);
        EXPECT_LE(w->toolTip().size(), 90) << name(w);
        EXPECT_FALSE(w->accessibleName().isEmpty()) << name(w);
        EXPECT_TRUE(namen.insert(w->accessibleName()).second) << name(w);
    }
    EXPECT_EQ(form->whatsapp[2].click->toolTip(),
              "Klick aufnehmen: danach auf die Zielstelle klicken oder dort Alt+1 drücken");
    EXPECT_EQ(form->whatsapp[2].aktiv->accessibleName(), "Aktiv Whatsapp 3");
}
