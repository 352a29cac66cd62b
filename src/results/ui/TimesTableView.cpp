#include "results/ui/TimesTableView.h"

#include <array>

#include <QHeaderView>

namespace pb {
namespace {

struct ColumnLook
{
    Qt::Alignment alignment;
    int twips; // design width
};

// Alignment and design width of each column, in the order of TimesColumn.
constexpr std::array<ColumnLook, kTimesColumnCount> kColumns = {{
    {Qt::AlignLeft, 2469},
    {Qt::AlignLeft, 3087},
    {Qt::AlignLeft, 2117},
    {Qt::AlignLeft, 1764},
    {Qt::AlignLeft, 2999},
    {Qt::AlignLeft, 1764},
    {Qt::AlignHCenter, 1587},
    {Qt::AlignHCenter, 1587},
    {Qt::AlignHCenter, 1587},
    {Qt::AlignRight, 882},
    {Qt::AlignLeft, 2999},
    {Qt::AlignLeft, 2999},
    {Qt::AlignRight, 706},
    {Qt::AlignLeft, 1587},
    {Qt::AlignLeft, 2117},
    {Qt::AlignLeft, 1587},
}};

constexpr int kTwipsPerPixel = 15;

} // namespace

TimesTableItemModel::TimesTableItemModel(TimesTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{
    connect(&m_table, &TimesTable::columnTitleChanged, this,
            [this](int column) { emit headerDataChanged(Qt::Horizontal, column, column); });
    connect(&m_table, &TimesTable::rowInserted, this, [this](int index) {
        beginInsertRows({}, index, index);
        endInsertRows();
    });
    connect(&m_table, &TimesTable::rowChanged, this, [this](int index) {
        emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
    });
    connect(&m_table, &TimesTable::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int TimesTableItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int TimesTableItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kTimesColumnCount);
}

QVariant TimesTableItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.rowCount()) {
        return {};
    }
    const auto column = static_cast<std::size_t>(index.column());
    if (role == Qt::DisplayRole) {
        return m_table.rowAt(index.row()).cells.at(column);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(kColumns.at(column).alignment | Qt::AlignVCenter);
    }
    return {};
}

QVariant TimesTableItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(kTimesColumnCount)) {
        return {};
    }
    const auto column = static_cast<std::size_t>(section);
    if (role == Qt::DisplayRole) {
        return m_table.columnTitles().at(column);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(kColumns.at(column).alignment | Qt::AlignVCenter);
    }
    return {};
}

bool TimesTableItemModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                        int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(kTimesColumnCount) ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return false;
    }
    m_table.setColumnTitle(static_cast<TimesColumn>(section), value.toString());
    return true;
}

TimesTableView::TimesTableView(TimesTable& table, QWidget* parent)
    : QTableView(parent), m_table(table), m_model(table, this)
{
    setObjectName(QStringLiteral("LstTab"));
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        setColumnWidth(static_cast<int>(i), kColumns[i].twips / kTwipsPerPixel);
    }
    connectTable();
}

void TimesTableView::connectTable()
{
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { (void)m_table.sortByColumn(static_cast<TimesColumn>(section)); });
    // A new run's row is the one the driver wants to see.
    connect(&m_table, &TimesTable::rowInserted, this, [this](int index) { selectRow(index); });
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { emit popUpRequested(viewport()->mapToGlobal(position)); });
}

} // namespace pb
