// A flat table of text cells: the six step tables and the block list. A cell is either unset or
// holds a text (possibly empty). Columns keep a fixed data index whatever order the view shows
// them in. Rows are appended only at the end; a sort moves the rows themselves. Row handles are
// persistent indexes: they follow their row through sorts and become invalid when it goes.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace fernwerk {

using Zelle = std::optional<QString>;
using ZeilenHandle = QPersistentModelIndex; // invalid = "no row"

// Display attributes the table file carries for every row; the program never changes them.
struct ZeilenAttribute {
    uint16_t status = 0x0008; // collapsed
    uint8_t pruefByte = 0;
    int32_t hoehe = 0;
    std::array<int32_t, 5> bildIndizes{0, 0, -1, -1, -1};
    friend bool operator==(const ZeilenAttribute&, const ZeilenAttribute&) = default;
};

struct TabellenZeile {
    std::vector<Zelle> zellen;
    ZeilenAttribute attribute;
    friend bool operator==(const TabellenZeile&, const TabellenZeile&) = default;
};

// The invisible root above the rows.
struct WurzelAttribute {
    uint16_t status = 0x0008;
    uint8_t pruefByte = 0;
    int32_t hoehe = 0;
    friend bool operator==(const WurzelAttribute&, const WurzelAttribute&) = default;
};

class Tabelle;

// A column addressed by its table and fixed data index.
struct Spalte {
    Tabelle* tabelle = nullptr;
    int index = 0;
};

struct SortSchluessel {
    int spalte = 0;
    Qt::SortOrder richtung = Qt::AscendingOrder;
    friend bool operator==(const SortSchluessel&, const SortSchluessel&) = default;
};

class Tabelle : public QAbstractTableModel {
    Q_OBJECT
public:
    // spaltenNamen: the columns' object names in data-index order; kopfTexte: their headers.
    Tabelle(const QString& name, const QStringList& spaltenNamen, const QStringList& kopfTexte,
            QObject* parent = nullptr);

    QString name() const { return objectName(); }
    const QStringList& spaltenNamen() const { return spaltenNamen_; }
    Spalte spalte(int index) { return Spalte{this, index}; }
    int anzahlSpalten() const { return static_cast<int>(spaltenNamen_.size()); }

    int anzahlZeilen() const { return static_cast<int>(zeilen_.size()); }
    // The row at a position, or an invalid handle when there is none.
    ZeilenHandle zeile(int position) const;
    // Appends a row with every cell unset; while a sort is set it moves to its sorted place.
    ZeilenHandle anhaengen();
    void loeschen(const ZeilenHandle& zeile);
    void leeren();

    Zelle zelle(const ZeilenHandle& zeile, int spalte) const;
    // Setting the value a cell already holds changes nothing and signals nothing.
    void setzeZelle(const ZeilenHandle& zeile, int spalte, const Zelle& wert);

    // The first position from the top whose cell in the column holds exactly the text, an unset
    // cell counting as the empty text; -1 when there is none. Answered from an index of the
    // column that is built at its first lookup and kept in step with every change after it, so
    // that a long block list is not searched row by row for every call.
    int erstePosition(int spalte, const QString& text) const;

    // Sort keys in priority order; empty = unsorted. Setting them sorts at once.
    const std::vector<SortSchluessel>& sortierung() const { return sortierung_; }
    void setzeSortierung(std::vector<SortSchluessel> schluessel);

    // Whole content, for the table file format. Replacing invalidates every handle.
    const std::vector<TabellenZeile>& zeilen() const { return zeilen_; }
    void ersetzeZeilen(std::vector<TabellenZeile> zeilen, const WurzelAttribute& wurzel = {});
    const WurzelAttribute& wurzel() const { return wurzel_; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool gueltig(const ZeilenHandle& zeile) const;
    void sortieren();
    void indizesVerwerfen();
    void indexNachSetzen(int position, int spalte, const Zelle& alt, const Zelle& neu);

    QStringList spaltenNamen_;
    QStringList kopfTexte_;
    std::vector<TabellenZeile> zeilen_;
    WurzelAttribute wurzel_;
    std::vector<SortSchluessel> sortierung_;
    // Per column, each text's first position; a column without one is indexed at its next
    // lookup. Changes that move rows drop the indexes rather than patch every position.
    mutable std::vector<std::optional<QHash<QString, int>>> erstePositionen_;
};

} // namespace fernwerk
