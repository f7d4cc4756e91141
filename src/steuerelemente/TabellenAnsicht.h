// The view of one table: in-place editing on a click, on typing and on F2 (moving between cells
// opens no editor, so Ctrl+Delete reaches the row), header-click sorting (click, Shift+click adds
// a key, Ctrl+click removes one), Ctrl+Delete with a confirmation (also from an open cell editor,
// which it closes without taking its text), one selected row at a time, movable and resizable
// columns, and a double-click signal for the whole list. Tab and Shift+Tab move between cells
// only while an editor is open; otherwise, and always with Ctrl, they move the focus on to the
// window's next control. A ring shows the focus, also in an empty table.
#pragma once

#include "model/Tabelle.h"

#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

namespace fernwerk {

class TabellenAnsicht : public QTableView {
    Q_OBJECT
public:
    TabellenAnsicht(Tabelle* tabelle, QWidget* parent);
    using QTableView::edit;

    Tabelle* tabelle() const { return tabelle_; }
    // The row that has the focus (the table's current row), or an invalid handle.
    ZeilenHandle fokussierteZeile() const;
    void inSichtBringen(const ZeilenHandle& zeile);
    bool editorOffen() const { return state() == EditingState; }
    // An open cell editor's text becomes the cell's, as if the user had confirmed it, and the
    // editor closes; nothing happens without one.
    void editorUebernehmen();

    // Asks "Delete record(s)?"; replaceable so tests can answer without a dialog.
    static std::function<bool(QWidget* parent)> loeschenBestaetigen;

    // Applies a header click with the given modifiers to the table's sort keys.
    void kopfGeklickt(int spalte, Qt::KeyboardModifiers modifiers);

signals:
    // A double click anywhere in the list: on a row, on empty space, or on the editor that the
    // double click's own first click opened.
    void doppelklick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void sortAnzeigeAktualisieren();
    // Ctrl+Tab or Ctrl+Shift+Tab: the direction, or nothing for another key.
    static std::optional<bool> steuerungTab(const QKeyEvent* event);
    void zeileLoeschenFragen();

    Tabelle* tabelle_;
    QPersistentModelIndex gedrueckt_; // the cell under the last left press
    QPointer<QWidget> klickEditor_;   // an editor opened by a click, until its own first press
    QPointer<QWidget> offenerEditor_; // the editor last opened, however that happened
};

} // namespace fernwerk
