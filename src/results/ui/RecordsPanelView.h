#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

namespace pb {

class RecordsPanel;
struct RecordsRowTexts;

// The personal records panel: three rows of times (session, practice, ideal) with their dates,
// the session's name and three mileage figures, shown from the panel's model and redrawn on each
// of its changes. Every label carries its control's name, so the caption loader finds it. The
// refresh and close buttons only say that they were clicked: the main window refreshes the
// model, or switches the panel off and lays itself out again.
class RecordsPanelView : public QWidget
{
    Q_OBJECT

public:
    explicit RecordsPanelView(RecordsPanel& panel, QWidget* parent = nullptr);

    QLabel* label(const QString& controlName) const;

signals:
    void refreshClicked(); // ChronoRefresh
    void closeClicked();   // btnCloseChrono

private:
    struct RowLabels
    {
        QLabel* split1;
        QLabel* split2;
        QLabel* time;
        QLabel* sector2;
        QLabel* sector3;
        QLabel* date;
    };

    void buildRow(int row, const QString& captionName, const QString& caption, const QString& suffix,
                  RowLabels& labels);
    QLabel* mileageLabel(QGridLayout& grid, int row, const QString& captionName, const QString& caption,
                         const QString& valueName);
    void show(const RowLabels& labels, const RecordsRowTexts& texts);
    void redraw();

    RecordsPanel& m_panel;
    QGridLayout* m_grid = nullptr;
    RowLabels m_session{};
    RowLabels m_practice{};
    RowLabels m_ideal{};
    QLabel* m_sessionName = nullptr;
    QLabel* m_kmTotal = nullptr;
    QLabel* m_kmCar = nullptr;
    QLabel* m_kmStage = nullptr;
};

} // namespace pb
