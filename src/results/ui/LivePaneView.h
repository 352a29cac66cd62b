#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace pb {

class LivePages;

// The live pane: the row of page buttons with the stage selector, and below it the browser's
// widget, which the main window places with setBrowserWidget. The buttons call the pages' model;
// the selector's entries and the buttons' states follow the model. Widgets carry their control
// names, so the caption loader finds them.
class LivePaneView : public QWidget
{
    Q_OBJECT

public:
    explicit LivePaneView(LivePages& pages, QWidget* parent = nullptr);

    // Lays the browser's widget out below the buttons (the view does not own the browser).
    void setBrowserWidget(QWidget* browser);

    QPushButton* button(const QString& controlName) const;
    QComboBox* stageSelector() const { return m_selector; }

signals:
    // "ok" was clicked: the records panel shows the chosen stage's records.
    void recordsRefreshRequested();
    // An entry of the stage selector was chosen.
    void stageChosen();

private:
    void redraw();

    LivePages& m_pages;
    QVBoxLayout* m_layout = nullptr;
    QComboBox* m_selector = nullptr;
    QLineEdit* m_selectorText = nullptr;
    QPushButton* m_index = nullptr;
    QPushButton* m_go = nullptr;
    QPushButton* m_results = nullptr;
    QPushButton* m_drivers = nullptr;
};

} // namespace pb
