#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;

namespace pb {

class PanelControl;
struct SessionPanelControls;
struct StartButtonControls;

// Keeps widgets showing their models and lets the models go when the widgets do (the models
// outlive the window).
class PanelBindings
{
public:
    PanelBindings() = default;
    PanelBindings(const PanelBindings&) = delete;
    PanelBindings& operator=(const PanelBindings&) = delete;
    ~PanelBindings();

    void bind(PanelControl& model, std::function<void()> show);
    // A label that shows its model's text, visibility and (when set) its colour as background.
    void bindLabel(QLabel* label, PanelControl& model);

private:
    std::vector<PanelControl*> m_bound;
};

// The controls of one session panel, official rally or public session: its GO button, the
// countdown, the clock and its server-hour button, and the rally's buttons. Each widget carries
// its control's name and mirrors its model. A button runs the command the window's wiring gives
// it by name; until it has one it stays disabled, whatever its model says, so nothing offers a
// command that is not there.
class SessionPanelView final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        Championship, // picchp(0): cmdGo, lblRebours
        Public,       // picchp(1): cmdGoP, lblReboursPublic
    };

    SessionPanelView(Kind kind, SessionPanelControls& panel, StartButtonControls& starts,
                     QWidget* parent = nullptr);

    void setCommand(const QString& controlName, std::function<void()> command);
    QPushButton* button(const QString& controlName) const;
    QLabel* label(const QString& controlName) const;

private:
    struct Button
    {
        QPushButton* widget;
        PanelControl* model;
        std::function<void()> command;
    };

    void addButton(const char* name, const QString& caption, PanelControl& model);
    // A label bound to its model, after a caption of its own when captionName is given.
    QLabel* addLabel(const char* name, PanelControl& model, const char* captionName = nullptr,
                     const QString& caption = {});
    void place(QWidget* widget);
    static void showButton(const Button& button);

    std::map<QString, Button> m_buttons;
    QGridLayout* m_grid = nullptr;
    int m_next = 0;           // the next cell of the two-column grid
    PanelBindings m_bindings; // last: the models let go first
};

// The official rally's information box (PicLive): the rally, the stage, its surface, weather,
// light and start time, as the stage loading describes the stage to run. It shows beside the
// itinerary list, in place of the panel's start page.
class StageBoxView final : public QWidget
{
    Q_OBJECT

public:
    explicit StageBoxView(SessionPanelControls& panel, QWidget* parent = nullptr);

private:
    PanelBindings m_bindings;
};

} // namespace pb
