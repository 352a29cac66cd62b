/*
 * Mirrors PanelControl models in Qt widgets. PanelBindings registers a redraw for each widget as a
 * change observer of its model and removes those observers when it is destroyed. SessionPanelView
 * lays out one session panel, official or public, as a single column of buttons and labels named
 * after their controls. It keeps each button disabled until setCommand gives it something to run.
 * StageBoxView shows the stage details as captioned rows bound the same way.
 */
#include "rally/ui/SessionPanelView.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "prep/PanelControl.h"
#include "prep/StartButtonControls.h"
#include "rally/SessionPanelControls.h"

namespace pb {

PanelBindings::~PanelBindings()
{
    // Removing the observers keyed by this stops models that outlive the widgets from calling
    // redraws that capture destroyed labels and views.
    for (PanelControl* control : m_bound) {
        control->removeChangeObservers(this);
    }
}

void PanelBindings::bind(PanelControl& model, std::function<void()> show)
{
    // The observer is keyed by this so that the destructor can remove it from each model it was
    // added to.
    model.addChangeObserver(this, show);
    m_bound.push_back(&model);
    // Running show at once draws the widget from the model's current state instead of waiting for
    // its first change.
    show();
}

void PanelBindings::bindLabel(QLabel* label, PanelControl& model)
{
    // The rally's and the stage's names and the server's times: their characters are shown, never
    // markup.
    label->setTextFormat(Qt::PlainText);
    bind(model, [label, &model] {
        label->setText(model.text());
        label->setVisible(model.isVisible());
        // A background of 0 means the label is left unfilled; any other value is an RGB colour
        // painted behind the text.
        label->setAutoFillBackground(model.background() != 0);
        if (model.background() != 0) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, QColor::fromRgb(model.background()));
            label->setPalette(palette);
        }
    });
}

SessionPanelView::SessionPanelView(Kind kind, SessionPanelControls& panel, StartButtonControls& starts,
                                   QWidget* parent)
    : QWidget(parent)
{
    const bool official = kind == Kind::Championship;
    setObjectName(official ? QStringLiteral("ChampionshipControls") : QStringLiteral("PublicControls"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(2);

    addButton(official ? "cmdGo" : "cmdGoP", QStringLiteral("GO"), official ? starts.cmdGo : starts.cmdGoP);
    QLabel* countdown = addLabel(official ? "lblRebours" : "lblReboursPublic",
                                 official ? panel.lblRebours : panel.lblReboursPublic, "lblCountdown",
                                 QStringLiteral("Countdown :"));
    countdown->setAlignment(Qt::AlignCenter);
    QFont bold = countdown->font();
    bold.setBold(true);
    countdown->setFont(bold);
    addLabel("lblHeure", panel.lblHeure);
    addButton("cmdHour", QStringLiteral("Display server hour"), starts.cmdHour);
    if (official) {
        addButton("cmdChampionship", QStringLiteral("Open rally online"), panel.cmdChampionship);
        addButton("cmdCloseSession", QStringLiteral("Stop and Close Rally in progress"),
                  panel.cmdCloseSession);
        addButton("cmdRepair", QStringLiteral("Repair"), panel.cmdRepair);
        addButton("cmdJump", QStringLiteral("Jump to Assistance"), panel.cmdJump);
    } else {
        addButton("cmdPublic", QStringLiteral("Open session online"), panel.cmdPublic);
        addButton("cmdClosePublic", QStringLiteral("Stop and Close Session in progress"),
                  panel.cmdClosePublic);
        addButton("cmdRepair_P", QStringLiteral("Repair"), panel.cmdRepair_P);
        addButton("cmdJump_P", QStringLiteral("Jump to Assistance"), panel.cmdJump_P);
        addButton("cmdCreationOnline", QStringLiteral("Public Sessions"), panel.cmdCreationOnline);
    }
    addButton("cmdRefresh", QStringLiteral("Refresh Stage"), panel.cmdRefresh);
    // rowCount() is the row after the last control, so its stretch takes all spare height and
    // keeps the controls packed at the top.
    m_grid->setRowStretch(m_grid->rowCount(), 1);
}

void SessionPanelView::place(QWidget* widget)
{
    // One column: the panel's controls have the width left of its browser, and a caption such as
    // "Stop and Close Rally in progress" needs all of it.
    m_grid->addWidget(widget, m_next, 0);
    // Each widget takes its own row, in the order the constructor adds them.
    ++m_next;
}

void SessionPanelView::addButton(const char* name, const QString& caption, PanelControl& model)
{
    auto* widget = new QPushButton(caption, this);
    widget->setObjectName(QString::fromLatin1(name));
    place(widget);
    const QString key = widget->objectName();
    // The object name is the key that setCommand and button look up.
    m_buttons[key] = Button{widget, &model, {}};
    // The command is looked up at click time, so one set by setCommand after construction is the
    // one that runs; a button with no command does nothing.
    connect(widget, &QPushButton::clicked, this, [this, key] {
        const auto found = m_buttons.find(key);
        if (found != m_buttons.end() && found->second.command) {
            // Running a copy keeps the function alive even if the command calls setCommand and
            // replaces itself while it runs.
            const std::function<void()> command = found->second.command;
            command();
        }
    });
    // This first draw leaves the button disabled, since it has no command yet.
    m_bindings.bind(model, [this, key] { showButton(m_buttons.at(key)); });
}

QLabel* SessionPanelView::addLabel(const char* name, PanelControl& model, const char* captionName,
                                   const QString& caption)
{
    auto* cell = new QWidget(this);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    if (captionName != nullptr) {
        auto* captionLabel = new QLabel(caption, cell);
        captionLabel->setObjectName(QString::fromLatin1(captionName));
        row->addWidget(captionLabel);
    }
    auto* widget = new QLabel(cell);
    widget->setObjectName(QString::fromLatin1(name));
    // Stretch 1 gives the value all the width the caption leaves, which the centred countdown
    // relies on.
    row->addWidget(widget, 1);
    place(cell);
    m_bindings.bindLabel(widget, model);
    return widget;
}

void SessionPanelView::showButton(const Button& button)
{
    // A model's own caption wins where it has one (the GO buttons' "Standby").
    if (!button.model->text().isEmpty()) {
        // Reached only for a non-empty text; an empty one keeps the caption the button was built
        // with.
        button.widget->setText(button.model->text());
    }
    button.widget->setVisible(button.model->isVisible());
    // Both conditions are needed: for example, a model-enabled cmdRepair with no command stays
    // greyed.
    button.widget->setEnabled(button.model->isEnabled() && static_cast<bool>(button.command));
}

void SessionPanelView::setCommand(const QString& controlName, std::function<void()> command)
{
    const auto found = m_buttons.find(controlName);
    if (found == m_buttons.end()) {
        return;
    }
    found->second.command = std::move(command);
    // Redrawn at once, so a model-enabled button becomes clickable as soon as its command arrives.
    showButton(found->second);
}

QPushButton* SessionPanelView::button(const QString& controlName) const
{
    const auto found = m_buttons.find(controlName);
    return found == m_buttons.end() ? nullptr : found->second.widget;
}

QLabel* SessionPanelView::label(const QString& controlName) const
{
    // findChild searches all descendants, so it reaches labels inside row cells, including
    // captions such as "lblCountdown"; for no match it returns null.
    return findChild<QLabel*>(controlName);
}

StageBoxView::StageBoxView(SessionPanelControls& panel, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicLive"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 0, 4, 0);
    form->setVerticalSpacing(1);
    // Each row pairs a caption label with a value label bound to one of the panel's models, and
    // both carry object names for lookup.
    struct Row
    {
        const char* captionName;
        const char* caption;
        const char* valueName;
        PanelControl& value;
    };
    const Row rows[] = {
        {"lblRallyName", "Rally :", "lblLiveRallye", panel.lblLiveRallye},
        {"lblRallyStage", "Stage :", "lblLiveNumero", panel.lblLiveNumero},
        {"lblRallySurface", "Surface :", "lblLiveSurface", panel.lblLiveSurface},
        {"lblRallyWeather", "Weather :", "lblLiveMeteo", panel.lblLiveMeteo},
        {"lblRallyLight", "Light:", "lblLiveLight", panel.lblLiveLight},
        {"lblRallyDate", "Start :", "lblLiveHeure", panel.lblLiveHeure},
    };
    for (const Row& row : rows) {
        auto* caption = new QLabel(QString::fromLatin1(row.caption), this);
        caption->setObjectName(QString::fromLatin1(row.captionName));
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(row.valueName));
        form->addRow(caption, value);
        m_bindings.bindLabel(value, row.value);
    }
}

} // namespace pb
