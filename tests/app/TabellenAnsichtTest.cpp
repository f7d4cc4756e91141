/*
 * Drives a slot's table view with mouse and key events and checks what reaches the table behind
 * it: sort keys, cell texts and deleted rows. The fixture fills the first slot's table with three
 * rows, shows the window and swaps the view's class-wide delete question for a counter with a
 * preset answer, so no dialog waits for a user. The tests act on the view but mostly read the
 * model, which tells a change of display from a change of data. The question is put back after
 * each test.
 */
#include "FensterFixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using namespace fernwerk;

namespace {

// The rows start as Warten, Click, Paste, which is neither ascending nor descending, so a sort in
// either direction shows in column 0.
struct AnsichtFixture : FensterFixture {
    WhatsappSlot* s = nullptr;
    int fragen = 0;
    bool antwort = true;
    std::function<bool(QWidget*)> vorher;

    void SetUp() override {
        FensterFixture::SetUp();
        s = &form->whatsapp[0];
        for (const char* b : {"Warten", "Click", "Paste"})
            ZelleSetzen(s->tabelle->anhaengen(), s->befehl, b);
        vorher = TabellenAnsicht::loeschenBestaetigen;
        // The hook belongs to the class and outlives the test, while the lambda holds this
        // fixture. TearDown has to restore the saved function, or a later call would reach a
        // destroyed object.
        TabellenAnsicht::loeschenBestaetigen = [this](QWidget*) {
            ++fragen;
            return antwort;
        };
        form->show();
    }
    void TearDown() override {
        TabellenAnsicht::loeschenBestaetigen = vorher;
        FensterFixture::TearDown();
    }
};

} // namespace

TEST_F(AnsichtFixture, HeaderClicksSortReverseAddAndRemoveKeys) {
    QHeaderView* kopf = s->ansicht->horizontalHeader();
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                      QPoint(kopf->sectionViewportPosition(0) + 5, kopf->height() / 2));
    EXPECT_EQ(spalte(s->tabelle, 0), (QStringList{"Click", "Paste", "Warten"}));
    // A second plain click on the sorted column turns its direction instead of adding a key.
    s->ansicht->kopfGeklickt(0, {});
    EXPECT_EQ(spalte(s->tabelle, 0), (QStringList{"Warten", "Paste", "Click"}));

    // Shift adds column 1 behind column 0, and Shift again reverses only that key. Ctrl takes a
    // single key out and leaves the others in their order.
    s->ansicht->kopfGeklickt(1, Qt::ShiftModifier);
    EXPECT_EQ(s->tabelle->sortierung(),
              (std::vector<SortSchluessel>{{0, Qt::DescendingOrder}, {1, Qt::AscendingOrder}}));
    s->ansicht->kopfGeklickt(1, Qt::ShiftModifier);
    EXPECT_EQ(s->tabelle->sortierung().back().richtung, Qt::DescendingOrder);
    s->ansicht->kopfGeklickt(0, Qt::ControlModifier);
    EXPECT_EQ(s->tabelle->sortierung(), (std::vector<SortSchluessel>{{1, Qt::DescendingOrder}}));
    s->ansicht->kopfGeklickt(1, Qt::ControlModifier);
    EXPECT_TRUE(s->tabelle->sortierung().empty());
    ZelleSetzen(s->tabelle->anhaengen(), s->befehl, "Aaa");
    EXPECT_EQ(spalte(s->tabelle, 0).last(), "Aaa") << "no sort: appended rows stay at the end";
}

TEST_F(AnsichtFixture, MovingAColumnChangesOnlyTheDisplay) {
    s->ansicht->horizontalHeader()->moveSection(0, 2);
    // Column 0 is now displayed third, but its logical index is still 0, so X stays model column
    // 1.
    ZelleSetzen(s->tabelle->zeile(0), s->x, "7");
    EXPECT_EQ(ZelleText(s->tabelle->zeile(0), s->x), "7");
    EXPECT_EQ(s->tabelle->data(s->tabelle->index(0, 1), Qt::DisplayRole).toString(), "7");
    EXPECT_EQ(ZelleText(s->tabelle->zeile(0), s->befehl), "Warten");
}

TEST_F(AnsichtFixture, CtrlDeleteAsksAndDeletesTheFocusedRowOnlyOnOk) {
    // Focus a row without opening a cell editor on it.
    const auto ausloeser = s->ansicht->editTriggers();
    s->ansicht->setEditTriggers(QAbstractItemView::NoEditTriggers);
    s->ansicht->setCurrentIndex(s->tabelle->index(1, 0));
    s->ansicht->setEditTriggers(ausloeser);
    ASSERT_FALSE(s->ansicht->editorOffen());
    antwort = false;
    QKeyEvent strgEntf(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::sendEvent(s->ansicht, &strgEntf);
    EXPECT_EQ(fragen, 1);
    EXPECT_EQ(s->tabelle->anzahlZeilen(), 3);
    antwort = true;
    // The same key press with the answer turned to yes removes row 1, "Click".
    QCoreApplication::sendEvent(s->ansicht, &strgEntf);
    EXPECT_EQ(spalte(s->tabelle, 0), (QStringList{"Warten", "Paste"}));

    QKeyEvent einfg(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(s->ansicht, &einfg);
    EXPECT_EQ(s->tabelle->anzahlZeilen(), 2) << "Insert adds nothing";
}

TEST_F(AnsichtFixture, CtrlDeleteDoesNothingWhileACellEditorIsOpen) {
    const QModelIndex zelle = s->tabelle->index(0, 1);
    s->ansicht->setCurrentIndex(zelle);
    s->ansicht->edit(zelle);
    ASSERT_TRUE(s->ansicht->editorOffen());
    QKeyEvent strgEntf(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::sendEvent(s->ansicht, &strgEntf);
    // Zero questions shows that the key press stops before the confirmation, not at a declined
    // one.
    EXPECT_EQ(fragen, 0);
    EXPECT_EQ(s->tabelle->anzahlZeilen(), 3);
}

TEST_F(AnsichtFixture, OneSelectedRowAtATimeAndEditingByClick) {
    EXPECT_EQ(s->ansicht->selectionMode(), QAbstractItemView::SingleSelection);
    const QRect r = s->ansicht->visualRect(s->tabelle->index(2, 1));
    QTest::mouseClick(s->ansicht->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(s->ansicht->editorOffen());
    QWidget* editor = s->ansicht->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "250");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on a queued call
    EXPECT_EQ(ZelleText(s->tabelle->zeile(2), s->x), "250");
    EXPECT_EQ(s->ansicht->selectionModel()->selectedRows().size(), 1);
}
