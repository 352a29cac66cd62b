#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QtGlobal>

#include "core/TimesRow.h"

namespace pb {

// The sixteen column titles, in column order.
using TimesColumnTitles = std::array<QString, kTimesColumnCount>;

// A row of the times table as its writer holds it: the handle keeps naming the same run's row
// through sorts. A handle whose row was cleared names nothing.
struct TimesRowId
{
    quint64 value = 0;
    bool operator==(const TimesRowId&) const = default;
};

// What ended a stage that did not end normally; the first flag set, in this order, decides the
// marks (Restarted, Skipped, Retired, Jumped).
struct StageMarks
{
    bool StageRestarted = false;
    bool StageSkipped = false;
    bool Retired = false;
    bool StageJumped = false;
};

// The run's times table: one row per run of this program run, free play and rallies alike.
// Widget-free; views and exports watch its signals (any number of them). Rows are added at the
// end whatever the last sort; the run being driven writes through its own row handle, so its
// cells land on its row even after the driver sorted the table.
//
// While a rally or session is open the driver may neither sort nor clear the table: the rally's
// own rows must stay in the order they were driven. The program itself may still clear it (the
// first stage of an official rally starts an empty table).
class TimesTable final : public QObject
{
    Q_OBJECT

public:
    explicit TimesTable(QObject* parent = nullptr);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // The row at a position of the shown order; index must be within 0..rowCount()-1.
    const TimesRow& rowAt(int index) const;
    // Every row in the shown order.
    std::vector<TimesRow> rows() const;

    // Appends a row (after the last one, whatever the sort) and gives its handle.
    TimesRowId addRow(const TimesRow& row);
    // Where the row stands now; nothing once it was cleared.
    std::optional<int> indexOf(TimesRowId id) const;
    std::optional<TimesRow> row(TimesRowId id) const;
    // Writes one cell of the run's row; false (and nothing changes) once the row is gone.
    bool setCell(TimesRowId id, TimesColumn column, const QString& text);

    // Penalty "Yes" and the status of the first flag set (MarkStageStatus). No flag set, or a
    // row that is gone: nothing changes. Returns whether marks were written.
    bool markStageStatus(TimesRowId id, const StageMarks& marks);

    // The driver's column click: sorts by the column's text (as text, "100" before "99"), the
    // order flipping at every click whichever column is clicked; the first click sorts
    // ascending. Refused while a session is open (false, nothing changes).
    bool sortByColumn(TimesColumn column);
    Qt::SortOrder sortOrder() const { return m_order; }

    // The column titles as the list shows them: the built-in ones until the interface's language
    // gives its own. The CSV export writes them as they stand.
    const TimesColumnTitles& columnTitles() const { return m_titles; }
    void setColumnTitle(TimesColumn column, const QString& title);

    // Set by every stage load of a session, cleared by the session reset.
    void setSessionOpen(bool open);
    bool isSessionOpen() const { return m_sessionOpen; }
    // Whether the driver's "Clear Times" is available.
    bool canClearByDriver() const { return !m_sessionOpen; }
    // The driver's "Clear Times": refused while a session is open.
    bool clearByDriver();
    // Removes every row (the program's own clear, also during a session).
    void clear();

signals:
    void rowInserted(int index);
    void rowChanged(int index);
    // Rows removed or reordered: every position may have changed.
    void rowsReset();
    void sessionOpenChanged(bool open);
    void columnTitleChanged(int column);
    // After any of the above.
    void changed();

private:
    struct Entry
    {
        quint64 id;
        TimesRow row;
    };
    Entry* find(TimesRowId id);

    std::vector<Entry> m_rows;
    TimesColumnTitles m_titles;
    quint64 m_nextId = 1;
    // Before the first click the table counts as sorted descending, so the first click ascends.
    Qt::SortOrder m_order = Qt::DescendingOrder;
    bool m_sessionOpen = false;
};

} // namespace pb
