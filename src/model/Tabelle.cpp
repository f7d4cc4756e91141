#include "model/Tabelle.h"

#include <algorithm>
#include <numeric>

namespace fernwerk {

Tabelle::Tabelle(const QString& name, const QStringList& spaltenNamen, const QStringList& kopfTexte,
                 QObject* parent)
    : QAbstractTableModel(parent), spaltenNamen_(spaltenNamen), kopfTexte_(kopfTexte) {
    setObjectName(name);
}

bool Tabelle::gueltig(const ZeilenHandle& zeile) const {
    return zeile.isValid() && zeile.model() == this && zeile.row() >= 0 &&
           zeile.row() < anzahlZeilen();
}

ZeilenHandle Tabelle::zeile(int position) const {
    if (position < 0 || position >= anzahlZeilen())
        return {};
    return ZeilenHandle(index(position, 0));
}

ZeilenHandle Tabelle::anhaengen() {
    const int neu = anzahlZeilen();
    beginInsertRows({}, neu, neu);
    TabellenZeile z;
    z.zellen.resize(spaltenNamen_.size());
    zeilen_.push_back(std::move(z));
    for (auto& index : erstePositionen_)
        if (index && !index->contains(QString())) // an earlier unset or empty cell stays first
            index->insert(QString(), neu);
    endInsertRows();
    ZeilenHandle handle(index(neu, 0));
    sortieren();
    return handle;
}

void Tabelle::loeschen(const ZeilenHandle& zeile) {
    if (!gueltig(zeile))
        return;
    const int r = zeile.row();
    beginRemoveRows({}, r, r);
    zeilen_.erase(zeilen_.begin() + r);
    indizesVerwerfen();
    endRemoveRows();
}

void Tabelle::leeren() {
    beginResetModel();
    zeilen_.clear();
    indizesVerwerfen();
    endResetModel();
}

Zelle Tabelle::zelle(const ZeilenHandle& zeile, int spalte) const {
    if (!gueltig(zeile) || spalte < 0 || spalte >= anzahlSpalten())
        return std::nullopt;
    return zeilen_[zeile.row()].zellen[spalte];
}

void Tabelle::setzeZelle(const ZeilenHandle& zeile, int spalte, const Zelle& wert) {
    if (!gueltig(zeile) || spalte < 0 || spalte >= anzahlSpalten())
        return;
    const int r = zeile.row();
    Zelle& zelle = zeilen_[r].zellen[spalte];
    if (zelle == wert)
        return;
    indexNachSetzen(r, spalte, zelle, wert);
    zelle = wert;
    const QModelIndex i = index(r, spalte);
    emit dataChanged(i, i);
    if (std::any_of(sortierung_.begin(), sortierung_.end(),
                    [&](const SortSchluessel& s) { return s.spalte == spalte; }))
        sortieren();
}

void Tabelle::setzeSortierung(std::vector<SortSchluessel> schluessel) {
    sortierung_ = std::move(schluessel);
    sortieren();
}

void Tabelle::ersetzeZeilen(std::vector<TabellenZeile> zeilen, const WurzelAttribute& wurzel) {
    beginResetModel();
    for (auto& z : zeilen)
        z.zellen.resize(spaltenNamen_.size());
    zeilen_ = std::move(zeilen);
    wurzel_ = wurzel;
    indizesVerwerfen();
    endResetModel();
    sortieren();
}

// A stable multi-key sort that moves the rows themselves and carries every handle along.
void Tabelle::sortieren() {
    if (sortierung_.empty() || zeilen_.size() < 2)
        return;
    std::vector<int> reihenfolge(zeilen_.size());
    std::iota(reihenfolge.begin(), reihenfolge.end(), 0);
    auto text = [&](int r, int s) { return zeilen_[r].zellen[s].value_or(QString()); };
    std::stable_sort(reihenfolge.begin(), reihenfolge.end(), [&](int a, int b) {
        for (const auto& k : sortierung_) {
            if (k.spalte < 0 || k.spalte >= anzahlSpalten())
                continue;
            int c = QString::compare(text(a, k.spalte), text(b, k.spalte), Qt::CaseInsensitive);
            if (c == 0)
                c = QString::compare(text(a, k.spalte), text(b, k.spalte), Qt::CaseSensitive);
            if (c != 0)
                return k.richtung == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });
    if (std::is_sorted(reihenfolge.begin(), reihenfolge.end()))
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> neuePosition(zeilen_.size());
    std::vector<TabellenZeile> sortiert;
    sortiert.reserve(zeilen_.size());
    for (size_t neu = 0; neu < reihenfolge.size(); ++neu) {
        neuePosition[reihenfolge[neu]] = static_cast<int>(neu);
        sortiert.push_back(std::move(zeilen_[reihenfolge[neu]]));
    }
    zeilen_ = std::move(sortiert);
    indizesVerwerfen();
    const QModelIndexList alt = persistentIndexList();
    QModelIndexList neu;
    neu.reserve(alt.size());
    for (const QModelIndex& i : alt)
        neu.append(index(neuePosition[i.row()], i.column()));
    changePersistentIndexList(alt, neu);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int Tabelle::erstePosition(int spalte, const QString& text) const {
    if (spalte < 0 || spalte >= anzahlSpalten()) // no such cell reads as the empty text
        return text.isEmpty() && !zeilen_.empty() ? 0 : -1;
    erstePositionen_.resize(spaltenNamen_.size());
    auto& index = erstePositionen_[spalte];
    if (!index) {
        index.emplace();
        index->reserve(static_cast<qsizetype>(zeilen_.size()));
        for (int r = anzahlZeilen() - 1; r >= 0; --r) // bottom up: the first position wins
            index->insert(zeilen_[r].zellen[spalte].value_or(QString()), r);
    }
    return index->value(text, -1);
}

void Tabelle::indizesVerwerfen() {
    for (auto& index : erstePositionen_)
        index.reset();
}

// A cell changed in place: its new text may now be first at this position; its old text loses
// its first position here, and the next one further down is found only by a new index, except
// on the last row, after which there is none.
void Tabelle::indexNachSetzen(int position, int spalte, const Zelle& alt, const Zelle& neu) {
    if (spalte >= static_cast<int>(erstePositionen_.size()) || !erstePositionen_[spalte])
        return;
    auto& index = erstePositionen_[spalte];
    const QString altText = alt.value_or(QString());
    const QString neuText = neu.value_or(QString());
    if (altText == neuText)
        return;
    if (index->value(altText, -1) == position) {
        if (position != anzahlZeilen() - 1) {
            index.reset();
            return;
        }
        index->remove(altText);
    }
    const int bisher = index->value(neuText, -1);
    if (bisher < 0 || bisher > position)
        index->insert(neuText, position);
}

int Tabelle::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : anzahlZeilen();
}

int Tabelle::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : anzahlSpalten();
}

QVariant Tabelle::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Zelle& z = zeilen_[index.row()].zellen[index.column()];
    return z ? QVariant(*z) : QVariant();
}

// Text typed into a cell editor becomes the cell's text, an empty text included.
bool Tabelle::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setzeZelle(ZeilenHandle(index), index.column(), value.toString());
    return true;
}

QVariant Tabelle::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kopfTexte_.size())
        return kopfTexte_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags Tabelle::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

} // namespace fernwerk
