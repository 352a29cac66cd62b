#include "results/ui/TimesTableView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>

namespace pb {
namespace {

struct ColumnLook
{
    Qt::Alignment alignment;
    // A value as wide as the column usually holds: the column is made wide enough for it and
    // for its title, so that the sixteen columns stand side by side in the window as it opens,
    // the times whole, rather than spread to twice its width.
    const char* typical;
};

// Alignment and typical value of each column, in the order of TimesColumn.
constexpr std::array<ColumnLook, kTimesColumnCount> kColumns = {{
    {Qt::AlignLeft, "1001 - Demo Driver"},
    {Qt::AlignLeft, "Citroen Xsara WRC"},
    {Qt::AlignLeft, "Tarmac Mod"},
    {Qt::AlignLeft, "WRC2008"},
    {Qt::AlignLeft, "Harwood Forest"},
    {Qt::AlignLeft, "Good conditions"},
    {Qt::AlignHCenter, "00:00.00"},
    {Qt::AlignHCenter, "00:00.00"},
    {Qt::AlignHCenter, "00:00.00"},
    {Qt::AlignRight, "100"},
    {Qt::AlignLeft, "00/00/0000 00:00:00"},
    {Qt::AlignLeft, "Demo Spring Rally"},
    {Qt::AlignRight, "99"},
    {Qt::AlignLeft, "Yes"},
    {Qt::AlignLeft, "Car repair"},
    {Qt::AlignLeft, "Daylight"},
}};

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
    // The last column takes what the others leave of the list's width.
    horizontalHeader()->setStretchLastSection(true);
    fitColumns(0, static_cast<int>(kTimesColumnCount) - 1);
    connectTable();
}

int TimesTableView::fittingWidth(int column) const
{
    // The margins the style puts on each side of an item's text.
    const int textMargins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // Measured in fractions of a pixel and rounded up, as the text is laid out when drawn: a
    // pixel short and a value wraps or loses its end.
    const QString typicalText = QString::fromLatin1(kColumns.at(static_cast<std::size_t>(column)).typical);
    const int typical = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(typicalText))) + 1;
    const int gridLine = showGrid() ? 1 : 0;
    return std::max(horizontalHeader()->sectionSizeHint(column), typical + textMargins + gridLine);
}

void TimesTableView::fitColumns(int first, int last)
{
    for (int column = first; column <= last; ++column) {
        setColumnWidth(column, fittingWidth(column));
    }
}

void TimesTableView::connectTable()
{
    // A title from the language file may be wider than the built-in one.
    connect(&m_model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation, int first, int last) { fitColumns(first, last); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { (void)m_table.sortByColumn(static_cast<TimesColumn>(section)); });
    // A new run's row is the one the driver wants to see.
    connect(&m_table, &TimesTable::rowInserted, this, [this](int index) { selectRow(index); });
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { emit popUpRequested(viewport()->mapToGlobal(position)); });
}

} // namespace pb
