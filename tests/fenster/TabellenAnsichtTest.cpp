#include "FensterFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using namespace fernwerk;

namespace {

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
        TabellenAnsicht::loeschenBestaetigen = [this](QWidget*) {
            ++fragen;
            return antwort;
        };
        ASSERT_TRUE(zeigen());
    }
    // A left click into the cell.
    void klick(TabellenAnsicht* a, int zeile, int spalte) {
        klicken(a->viewport(), a->visualRect(a->model()->index(zeile, spalte)).center());
    }
    void doppelklick(TabellenAnsicht* a, QPoint p) { doppelklicken(a->viewport(), p); }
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
    s->ansicht->kopfGeklickt(0, {});
    EXPECT_EQ(spalte(s->tabelle, 0), (QStringList{"Warten", "Paste", "Click"}));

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
    ZelleSetzen(s->tabelle->zeile(0), s->x, "7");
    EXPECT_EQ(ZelleText(s->tabelle->zeile(0), s->x), "7");
    EXPECT_EQ(s->tabelle->data(s->tabelle->index(0, 1), Qt::DisplayRole).toString(), "7");
    EXPECT_EQ(ZelleText(s->tabelle->zeile(0), s->befehl), "Warten");
}

TEST_F(AnsichtFixture, CtrlDeleteAsksAndDeletesTheFocusedRowOnlyOnOk) {
    klick(s->ansicht, 1, 0);
    taste(Qt::Key_Escape);
    ASSERT_FALSE(s->ansicht->editorOffen());
    antwort = false;
    taste(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(fragen, 1);
    EXPECT_EQ(s->tabelle->anzahlZeilen(), 3);
    antwort = true;
    taste(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(spalte(s->tabelle, 0), (QStringList{"Warten", "Paste"}));

    taste(Qt::Key_Insert);
    EXPECT_EQ(s->tabelle->anzahlZeilen(), 2) << "Insert adds nothing";
}

// Moving between cells opens no editor, so Ctrl+Delete keeps asking for rows, also on the row
// that becomes current after a deletion; a click, F2 and typing open one.
TEST_F(AnsichtFixture, EditorsOpenOnClickF2AndTypingButNotOnMoving) {
    ZelleSetzen(s->tabelle->anhaengen(), s->befehl, "Click");
    klick(s->ansicht, 0, 1);
    EXPECT_TRUE(s->ansicht->editorOffen());
    taste(Qt::Key_Escape);
    EXPECT_FALSE(s->ansicht->editorOffen());

    for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left}) {
        taste(k);
        EXPECT_FALSE(s->ansicht->editorOffen()) << k;
    }
    EXPECT_EQ(s->ansicht->currentIndex(), s->tabelle->index(1, 1));
    taste(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(fragen, 1);
    EXPECT_EQ(spalte(s->tabelle, 0), (QStringList{"Warten", "Paste", "Click"}));
    EXPECT_FALSE(s->ansicht->editorOffen()) << "the row that became current is not edited";
    taste(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(fragen, 2);
    EXPECT_EQ(spalte(s->tabelle, 0), (QStringList{"Warten", "Click"}));
    EXPECT_EQ(spalte(s->tabelle, 1), (QStringList{"<unset>", "<unset>"})) << "no cell emptied";

    taste(Qt::Key_F2);
    EXPECT_TRUE(s->ansicht->editorOffen());
    taste(Qt::Key_Escape);
    taste(Qt::Key_Up);
    ASSERT_EQ(s->ansicht->currentIndex(), s->tabelle->index(0, 1));
    taste(Qt::Key_7);
    EXPECT_TRUE(s->ansicht->editorOffen());
    taste(Qt::Key_5);
    taste(Qt::Key_Return);
    EXPECT_FALSE(s->ansicht->editorOffen());
    EXPECT_EQ(ZelleText(s->tabelle->zeile(0), s->x), "75");
}

// A click opens the cell's editor with its text selected. Ctrl+Delete there does not erase the
// text (the editor's own "delete word"): it closes the editor without taking what was typed and
// asks for the row, as without an editor.
TEST_F(AnsichtFixture, CtrlDeleteInAnOpenEditorClosesItAndAsksForItsRow) {
    antwort = false;
    klick(s->ansicht, 1, 0);
    ASSERT_TRUE(s->ansicht->editorOffen());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->selectedText(), "Click");
    taste(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(fragen, 1);
    EXPECT_FALSE(s->ansicht->editorOffen());
    EXPECT_EQ(spalte(s->tabelle, 0), (QStringList{"Warten", "Click", "Paste"})) << "Cancel";

    // Typed text in the editor is dropped, not committed when the question takes the focus.
    klick(s->ansicht, 2, 1);
    ASSERT_TRUE(s->ansicht->editorOffen());
    taste(Qt::Key_4);
    taste(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(fragen, 2);
    EXPECT_EQ(spalte(s->tabelle, 1), (QStringList{"<unset>", "<unset>", "<unset>"}));

    antwort = true;
    klick(s->ansicht, 1, 0);
    ASSERT_TRUE(s->ansicht->editorOffen());
    taste(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(fragen, 3);
    EXPECT_FALSE(s->ansicht->editorOffen());
    EXPECT_EQ(spalte(s->tabelle, 0), (QStringList{"Warten", "Paste"})) << "OK deletes the row";

    // Other keys still go to the editor.
    klick(s->ansicht, 0, 1);
    taste(Qt::Key_9);
    taste(Qt::Key_Return);
    EXPECT_EQ(ZelleText(s->tabelle->zeile(0), s->x), "9");
}

TEST_F(AnsichtFixture, OneSelectedRowAtATimeAndEditingByClick) {
    EXPECT_EQ(s->ansicht->selectionMode(), QAbstractItemView::SingleSelection);
    klick(s->ansicht, 2, 1);
    EXPECT_TRUE(s->ansicht->editorOffen());
    QWidget* editor = s->ansicht->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "250");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on a queued call
    EXPECT_EQ(ZelleText(s->tabelle->zeile(2), s->x), "250");
    EXPECT_EQ(s->ansicht->selectionModel()->selectedRows().size(), 1);
}

// A double click empties the block list wherever it lands: on a row that is not current (its
// first click opens an editor that the second click lands in), on the current row, below the
// rows. A double click inside an editor that was already open is the editor's own.
TEST_F(AnsichtFixture, ADoubleClickAnywhereInTheBlockListEmptiesIt) {
    TabellenAnsicht* a = form->Tabelle_SperrlisteAnsicht;
    auto fuellen = [&] {
        for (const char* n : {"030", "040", "089"})
            ZelleSetzen(form->Tabelle_Sperrliste->anhaengen(),
                        form->Tabelle_SperrlisteTelefonnummer, n);
    };
    fuellen();
    klick(a, 0, 0);
    taste(Qt::Key_Escape);
    doppelklick(a, a->visualRect(a->model()->index(2, 0)).center());
    EXPECT_EQ(form->Tabelle_Sperrliste->anzahlZeilen(), 0) << "a row that was not current";
    QCoreApplication::processEvents();

    fuellen();
    klick(a, 1, 0);
    taste(Qt::Key_Escape);
    doppelklick(a, a->visualRect(a->model()->index(1, 0)).center());
    EXPECT_EQ(form->Tabelle_Sperrliste->anzahlZeilen(), 0) << "the current row";
    QCoreApplication::processEvents();

    fuellen();
    doppelklick(a, QPoint(a->viewport()->width() / 2, a->viewport()->height() - 5));
    EXPECT_EQ(form->Tabelle_Sperrliste->anzahlZeilen(), 0) << "below the rows";
    QCoreApplication::processEvents();

    fuellen();
    klick(a, 1, 0);
    ASSERT_TRUE(a->editorOffen());
    doppelklick(a, a->visualRect(a->model()->index(1, 0)).center());
    EXPECT_EQ(form->Tabelle_Sperrliste->anzahlZeilen(), 3) << "inside an editor already open";
    EXPECT_TRUE(fehler.isEmpty());
}
