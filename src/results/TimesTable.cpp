/*
 * Keeps the times rows in shown order, each paired with a handle id, so that writers can reach
 * their run's row wherever sorting has moved it. Every change emits a specific signal (row
 * inserted, row changed, reset, title, session) followed by changed(). Calls that would change
 * nothing emit nothing. An open session blocks sorting and the driver's clear, but not the
 * program's clear().
 */
#include "results/TimesTable.h"

#include <algorithm>

namespace pb {

// The titles start as the built-in ones and are later replaced by setColumnTitle.
TimesTable::TimesTable(QObject* parent) : QObject(parent)
{
    for (std::size_t i = 0; i < kTimesColumnCount; ++i) {
        m_titles[i] = QString::fromLatin1(kTimesColumnTitles[i]);
    }
}

void TimesTable::setColumnTitle(TimesColumn column, const QString& title)
{
    const auto index = static_cast<std::size_t>(column);
    // An unchanged title returns early so that views are not told about a change that did not
    // happen.
    if (m_titles.at(index) == title) {
        return;
    }
    m_titles.at(index) = title;
    emit columnTitleChanged(static_cast<int>(column));
    emit changed();
}

const TimesRow& TimesTable::rowAt(int index) const
{
    return m_rows.at(static_cast<std::size_t>(index)).row;
}

std::vector<TimesRow> TimesTable::rows() const
{
    std::vector<TimesRow> out;
    out.reserve(m_rows.size());
    for (const Entry& entry : m_rows) {
        out.push_back(entry.row);
    }
    return out;
}

TimesRowId TimesTable::addRow(const TimesRow& row)
{
    // Ids start at 1 and only grow, even across clear(), so a handle never comes to name a newer
    // row, and a default handle (0) names no row.
    const quint64 id = m_nextId++;
    m_rows.push_back({id, row});
    emit rowInserted(rowCount() - 1);
    emit changed();
    return {id};
}

TimesTable::Entry* TimesTable::find(TimesRowId id)
{
    const auto it =
        std::find_if(m_rows.begin(), m_rows.end(), [id](const Entry& e) { return e.id == id.value; });
    return it == m_rows.end() ? nullptr : &*it;
}

std::optional<int> TimesTable::indexOf(TimesRowId id) const
{
    // This is a linear search by id, because sorting moves rows and a position cannot be kept.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id.value) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<TimesRow> TimesTable::row(TimesRowId id) const
{
    const std::optional<int> index = indexOf(id);
    if (!index) {
        return std::nullopt;
    }
    return rowAt(*index);
}

bool TimesTable::setCell(TimesRowId id, TimesColumn column, const QString& text)
{
    const std::optional<int> index = indexOf(id);
    if (!index) {
        return false;
    }
    QString& cell = m_rows[static_cast<std::size_t>(*index)].row[column];
    // Writing the same text still returns true but emits no signal.
    if (cell != text) {
        cell = text;
        emit rowChanged(*index);
        emit changed();
    }
    return true;
}

bool TimesTable::markStageStatus(TimesRowId id, const StageMarks& marks)
{
    // The flags are tested in order and the first one set wins; for example, Skipped and Retired
    // both set give "Skipped".
    const char* status = nullptr;
    if (marks.StageRestarted) {
        status = "Restarted";
    } else if (marks.StageSkipped) {
        status = "Skipped";
    } else if (marks.Retired) {
        status = "Retired";
    } else if (marks.StageJumped) {
        status = "Jumped";
    }
    // The row is checked before either cell is written, so a row that is gone gets neither Penalty
    // nor Status.
    if (status == nullptr || !indexOf(id)) {
        return false;
    }
    (void)setCell(id, TimesColumn::Penalty, QStringLiteral("Yes"));
    (void)setCell(id, TimesColumn::Status, QString::fromLatin1(status));
    return true;
}

bool TimesTable::sortByColumn(TimesColumn column)
{
    if (m_sessionOpen) {
        return false;
    }
    // The order flips on every click, whatever the column: clicking column A sorts ascending, then
    // clicking column B sorts descending.
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const bool descending = m_order == Qt::DescendingOrder;
    // Because the sort is stable, rows whose cells compare equal keep their previous relative
    // order. The comparison ignores case and is textual.
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, descending](const Entry& a, const Entry& b) {
        const int order = QString::compare(a.row[column], b.row[column], Qt::CaseInsensitive);
        return descending ? order > 0 : order < 0;
    });
    // After a sort any row may have moved, so views rebuild everything rather than follow single
    // rows.
    emit rowsReset();
    emit changed();
    return true;
}

void TimesTable::setSessionOpen(bool open)
{
    if (m_sessionOpen == open) {
        return;
    }
    m_sessionOpen = open;
    emit sessionOpenChanged(open);
    emit changed();
}

bool TimesTable::clearByDriver()
{
    if (!canClearByDriver()) {
        return false;
    }
    clear();
    return true;
}

void TimesTable::clear()
{
    // Clearing an empty table emits nothing.
    if (m_rows.empty()) {
        return;
    }
    m_rows.clear();
    emit rowsReset();
    emit changed();
}

} // namespace pb
