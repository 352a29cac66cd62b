#pragma once

#include <QWidget>

class QPushButton;

namespace pb {

class StageStart;
struct StartButtonControls;
class ToolLaunchers;

// The free-play panel's own starts beside those of the choice panel: the free-play GO (cmdLocal),
// bound to its model, and the RBRWrong tool's button.
class FreePlayStartsView final : public QWidget
{
    Q_OBJECT

public:
    explicit FreePlayStartsView(StartButtonControls& controls, QWidget* parent = nullptr);
    ~FreePlayStartsView() override;

    void connectStarts(StageStart& stageStart, ToolLaunchers& tools);

    QPushButton* goButton() const { return m_go; }

signals:
    void localStartClicked();
    void rbrWrongClicked();

private:
    void show();

    StartButtonControls& m_controls;
    QPushButton* m_go = nullptr;
};

} // namespace pb
