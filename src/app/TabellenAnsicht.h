// The view of one table: in-place editing on click, header-click sorting (click, Shift+click adds
// a key, Ctrl+click removes one), Ctrl+Delete with a confirmation, one selected row at a time,
// movable and resizable columns, and a double-click signal that also fires on empty space.
#pragma once

#include "model/Tabelle.h"

#include <QTableView>

#include <functional>

namespace fernwerk {

class TabellenAnsicht : public QTableView {
    Q_OBJECT
public:
    TabellenAnsicht(Tabelle* tabelle, QWidget* parent);

    Tabelle* tabelle() const { return tabelle_; }
    // The row that has the focus (the table's current row), or an invalid handle.
    ZeilenHandle fokussierteZeile() const;
    void inSichtBringen(const ZeilenHandle& zeile);
    bool editorOffen() const { return state() == EditingState; }

    // Asks "Delete record(s)?"; replaceable so tests can answer without a dialog.
    static std::function<bool(QWidget* parent)> loeschenBestaetigen;

    // Applies a header click with the given modifiers to the table's sort keys.
    void kopfGeklickt(int spalte, Qt::KeyboardModifiers modifiers);

signals:
    void doppelklick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void sortAnzeigeAktualisieren();

    Tabelle* tabelle_;
};

} // namespace fernwerk
