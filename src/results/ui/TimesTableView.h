#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "results/TimesTable.h"

class QAction;

namespace pb {

// The times table as a Qt item model: one line per row, the sixteen columns with their titles
// and alignments. It only mirrors the TimesTable; nothing is edited through it.
class TimesTableItemModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TimesTableItemModel(TimesTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column's title in the interface's language (the display role of a horizontal section),
    // kept by the table, whose CSV export writes it too.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    TimesTable& m_table;
};

// The times list of the main window: a thin view over the TimesTable. A click on a column title
// asks the table to sort; the right button asks for the window's pop-up menu (its entries and
// their captions are the window's).
class TimesTableView final : public QTableView
{
    Q_OBJECT

public:
    explicit TimesTableView(TimesTable& table, QWidget* parent = nullptr);

signals:
    // The right button was released over the list, at this point of the screen.
    void popUpRequested(const QPoint& globalPosition);

private:
    void connectTable();
    // Wide enough for the column's title and for its typical value, in the list's fonts.
    int fittingWidth(int column) const;
    void fitColumns(int first, int last);

    TimesTable& m_table;
    TimesTableItemModel m_model;
};

} // namespace pb
