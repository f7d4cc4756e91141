#include "steuerelemente/TabellenAnsicht.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>

#include <algorithm>

namespace fernwerk {

std::function<bool(QWidget*)> TabellenAnsicht::loeschenBestaetigen = [](QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    QStringLiteral("Delete record(s)?"), QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
};

TabellenAnsicht::TabellenAnsicht(Tabelle* tabelle, QWidget* parent)
    : QTableView(parent), tabelle_(tabelle) {
    setObjectName(tabelle->name());
    setModel(tabelle);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click opens its editor at once (mouseReleaseEvent); Qt's own click trigger waits a
    // double-click interval and only on a row that is already selected.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSortingEnabled(false); // the header clicks drive the table's own multi-key sort
    // Tab leaves the table; an open editor's Tab still moves to the next cell (its delegate).
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    QHeaderView* kopf = horizontalHeader();
    kopf->setSectionsMovable(true);
    kopf->setSectionsClickable(true);
    kopf->setSectionResizeMode(QHeaderView::Interactive);
    connect(kopf, &QHeaderView::sectionClicked, this,
            [this](int spalte) { kopfGeklickt(spalte, QApplication::keyboardModifiers()); });
}

ZeilenHandle TabellenAnsicht::fokussierteZeile() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? tabelle_->zeile(i.row()) : ZeilenHandle();
}

void TabellenAnsicht::inSichtBringen(const ZeilenHandle& zeile) {
    if (zeile.isValid())
        scrollTo(tabelle_->index(zeile.row(), 0));
}

void TabellenAnsicht::kopfGeklickt(int spalte, Qt::KeyboardModifiers modifiers) {
    std::vector<SortSchluessel> schluessel = tabelle_->sortierung();
    auto it = std::find_if(schluessel.begin(), schluessel.end(),
                           [&](const SortSchluessel& s) { return s.spalte == spalte; });
    auto umgekehrt = [](Qt::SortOrder o) {
        return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    };
    if (modifiers & Qt::ControlModifier) {
        if (it != schluessel.end())
            schluessel.erase(it);
    } else if (modifiers & Qt::ShiftModifier) {
        if (it != schluessel.end())
            it->richtung = umgekehrt(it->richtung);
        else
            schluessel.push_back({spalte, Qt::AscendingOrder});
    } else {
        const Qt::SortOrder richtung =
            it != schluessel.end() ? umgekehrt(it->richtung) : Qt::AscendingOrder;
        schluessel = {{spalte, richtung}};
    }
    tabelle_->setzeSortierung(std::move(schluessel));
    sortAnzeigeAktualisieren();
}

void TabellenAnsicht::sortAnzeigeAktualisieren() {
    const auto& schluessel = tabelle_->sortierung();
    QHeaderView* kopf = horizontalHeader();
    kopf->setSortIndicatorShown(!schluessel.empty());
    if (!schluessel.empty())
        kopf->setSortIndicator(schluessel.front().spalte, schluessel.front().richtung);
}

namespace {
bool strgEntf(const QKeyEvent* event) {
    return event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier);
}
} // namespace

void TabellenAnsicht::zeileLoeschenFragen() {
    const ZeilenHandle zeile = fokussierteZeile();
    if (zeile.isValid() && loeschenBestaetigen(this))
        tabelle_->loeschen(zeile);
}

std::optional<bool> TabellenAnsicht::steuerungTab(const QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier))
        return std::nullopt;
    if (event->key() == Qt::Key_Backtab ||
        (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier)))
        return false;
    if (event->key() == Qt::Key_Tab)
        return true;
    return std::nullopt;
}

void TabellenAnsicht::keyPressEvent(QKeyEvent* event) {
    // Qt moves the focus only for Tab without Ctrl; Ctrl+Tab is the way out of any control.
    if (const auto vorwaerts = steuerungTab(event)) {
        event->accept();
        focusNextPrevChild(*vorwaerts);
        return;
    }
    if (strgEntf(event)) {
        event->accept();
        if (state() != QAbstractItemView::EditingState)
            zeileLoeschenFragen();
        return;
    }
    if (event->key() == Qt::Key_Insert) {
        event->accept(); // the keyboard adds no rows
        return;
    }
    QTableView::keyPressEvent(event);
}

void TabellenAnsicht::mousePressEvent(QMouseEvent* event) {
    gedrueckt_ =
        event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
    QTableView::mousePressEvent(event);
}

void TabellenAnsicht::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const QModelIndex zelle = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !zelle.isValid() || zelle != gedrueckt_ ||
        state() == EditingState)
        return;
    edit(zelle);
    if (QWidget* editor = indexWidget(zelle)) {
        klickEditor_ = editor;
        editor->installEventFilter(this);
    }
}

void TabellenAnsicht::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doppelklick();
    QTableView::mouseDoubleClickEvent(event);
}

// Every editor, however it was opened, lets the view see its keys first: Ctrl+Tab goes through to
// the window (the delegate's own filter, installed before this one, would take it as a move to
// the next cell), and Ctrl+Delete is the row's deletion.
bool TabellenAnsicht::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool geoeffnet = QTableView::edit(index, trigger, event);
    if (geoeffnet)
        if (QWidget* editor = indexWidget(index)) {
            editor->installEventFilter(this);
            offenerEditor_ = editor;
        }
    return geoeffnet;
}

// Qt opens every editor through edit() above, also the next cell's on Tab, so the last one
// opened is the one open.
void TabellenAnsicht::editorUebernehmen() {
    if (state() != EditingState || !offenerEditor_)
        return;
    QWidget* editor = offenerEditor_;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TabellenAnsicht::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter maler(viewport());
    maler.setPen(QPen(palette().color(QPalette::Highlight), 2));
    maler.setBrush(Qt::NoBrush);
    maler.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

void TabellenAnsicht::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();
}

void TabellenAnsicht::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// Ctrl+Delete in an editor is the row's deletion, not the editor's "delete word": the editor is
// closed without taking its text (a click opens it with the text selected, and the command word
// would be gone), and the question comes as it does without an editor. The editor is closed
// before the question takes the focus, which would otherwise commit it.
// The second click of a double click lands in the editor its first click opened. Later double
// clicks in that editor are its own (selecting a word).
bool TabellenAnsicht::eventFilter(QObject* objekt, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        strgEntf(static_cast<QKeyEvent*>(event))) {
        if (auto* editor = qobject_cast<QWidget*>(objekt);
            editor && editor->parentWidget() == viewport() && state() == EditingState) {
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                setFocus();
                zeileLoeschenFragen();
            }
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && objekt != viewport()) {
        auto* editor = qobject_cast<QWidget*>(objekt);
        const auto vorwaerts = steuerungTab(static_cast<QKeyEvent*>(event));
        if (editor && vorwaerts && editor->parentWidget() == viewport()) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            focusNextPrevChild(*vorwaerts);
            return true;
        }
    }
    if (objekt == klickEditor_) {
        if (event->type() == QEvent::MouseButtonPress) {
            klickEditor_ = nullptr;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            klickEditor_ = nullptr;
            emit doppelklick();
        }
    }
    return QTableView::eventFilter(objekt, event);
}

} // namespace fernwerk
