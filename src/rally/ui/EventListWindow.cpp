/*
 * Shows online events from an EventListModel in a modal dialog, with one of two layouts fixed at
 * construction by the model's kind: official rallies with a next-hour label, or public sessions
 * with a password box. Widgets carry object names so that applyWindowCaptions can replace their
 * texts from the language file. User actions go to the model, and each model change redraws the
 * whole window through showModel. A close request goes through the model, and the dialog ends with
 * Accepted when the model emits closed.
 */
#include "rally/ui/EventListWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "rally/EventListModel.h"
#include "rally/ui/WindowCaptions.h"

namespace pb {
namespace {

// Creates the widget from the given constructor arguments and sets its object name, which is the
// key that applyWindowCaptions and findChild use to reach it.
template <typename T, typename... Args> T* named(const char* name, Args&&... args)
{
    auto* widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

EventListWindow::EventListWindow(EventListModel& model, const QString& gamePath, const QString& language,
                                 QWidget* parent)
    : QDialog(parent), m_model(model), m_official(model.kind() == EventKind::Official)
{
    setModal(true);
    createWidgets();
    // Captions come after createWidgets because they find controls by object name, and they
    // replace the tr() title set there; unlisted names such as "lblRallye" keep their built-in
    // text.
    if (m_official) {
        applyWindowCaptions(*this, gamePath, language, QStringLiteral("Championship"),
                            {"lblOfficialChoice", "lblNextHour", "FrameOfficial", "cmdOk", "lblLoad",
                             "cmdRefresh", "cmdClose", "lblTimeOff"});
    } else {
        applyWindowCaptions(*this, gamePath, language, QStringLiteral("Public"),
                            {"FramePublic", "lblPublicChoice", "lblPublicPassword", "cmdPublic", "lblLoad",
                             "cmdRefresh", "cmdClose"});
    }
    connectModel();
    showModel();
}

void EventListWindow::createWidgets()
{
    setWindowTitle(m_official ? tr("Official Rallys Online") : tr("Public Sessions Online"));
    auto* frame = m_official ? named<QGroupBox>("FrameOfficial", tr("Official Rallys"), this)
                             : named<QGroupBox>("FramePublic", tr("Public Sessions"), this);
    m_list = m_official ? named<QListWidget>("cmbOfficial", frame) : named<QListWidget>("cmbPublic", frame);
    m_loading = named<QLabel>("lblLoad", tr("loading in progress..."), this);
    m_enter = m_official ? named<QPushButton>("cmdOk", tr("Enter"), this)
                         : named<QPushButton>("cmdPublic", tr("Enter"), this);
    m_refresh = named<QPushButton>("cmdRefresh", tr("Refresh"), this);
    m_close = named<QPushButton>("cmdClose", tr("Close"), this);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(m_official ? named<QLabel>("lblOfficialChoice", tr("Your choice :"), frame)
                               : named<QLabel>("lblPublicChoice", tr("Your choice :"), frame),
                    0, 0);
    grid->addWidget(m_list, 1, 0, 1, 2);
    if (m_official) {
        m_nextTime = named<QLabel>("lblTimeOff", tr("nonavailable rally"), frame);
        m_nextTime->setTextFormat(Qt::PlainText); // the server's text
        grid->addWidget(named<QLabel>("lblRallye", tr("Session :"), frame), 2, 0);
        grid->addWidget(named<QLabel>("lblNextHour", tr("Next hour :"), frame), 3, 0);
        grid->addWidget(m_nextTime, 3, 1);
    } else {
        // Only the public layout has a password box, so m_password stays null in the official one;
        // typedPassword and the passwordRefused handler check for that.
        m_password = named<QLineEdit>("txtPublicMdp", frame);
        m_password->setEchoMode(QLineEdit::Password);
        grid->addWidget(
            named<QLabel>("lblPublicPassword", tr("Public Session password (if necessary)"), frame), 2, 0, 1,
            2);
        grid->addWidget(m_password, 3, 0, 1, 2);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_loading);
    buttons->addStretch();
    buttons->addWidget(m_enter);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

void EventListWindow::connectModel()
{
    connect(&m_model, &EventListModel::changed, this, &EventListWindow::showModel);
    // Reject and the Close button only ask the model to close; the dialog ends here, always with
    // Accepted, once the model reports that it closed.
    connect(&m_model, &EventListModel::closed, this, [this] { done(QDialog::Accepted); });
    // A refused password is cleared and focused for retyping; the official layout has no box, so
    // nothing happens there.
    connect(&m_model, &EventListModel::passwordRefused, this, [this] {
        if (m_password != nullptr) {
            m_password->clear();
            m_password->setFocus();
        }
    });
    // Each selection change goes straight to the model; showModel blocks this signal so that its
    // own redraw does not echo back.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_model.select(row); });
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this] { m_model.doubleClick(m_list->currentRow(), typedPassword()); });
    connect(m_enter, &QPushButton::clicked, this,
            [this] { m_model.enter(m_list->currentRow(), typedPassword()); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_model.refresh(); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_model.close(); });
}

void EventListWindow::showModel()
{
    const EventListView& view = m_model.view();
    // Without the blocker, clear and setCurrentRow would emit currentRowChanged and hand the
    // redrawn selection back to the model's select.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_list->addItems(view.entries);
    m_list->setCurrentRow(view.selected);
    m_enter->setEnabled(view.enterEnabled);
    m_refresh->setEnabled(view.refreshEnabled);
    m_loading->setVisible(view.loadingShown);
    // The next-time label exists only in the official layout, and while the view hides it the
    // label keeps its last text.
    if (m_nextTime != nullptr && view.nextTimeShown) {
        m_nextTime->setText(view.nextTime);
    }
}

QString EventListWindow::typedPassword() const
{
    // The official layout has no box, so it always sends an empty password.
    return m_password != nullptr ? m_password->text() : QString();
}

void EventListWindow::closeEvent(QCloseEvent* event)
{
    // The model is told, and the accepted event lets the window close without waiting for closed.
    m_model.close();
    event->accept();
}

void EventListWindow::reject()
{
    // QDialog::reject is not called, so Escape only asks the model to close, and the dialog stays
    // open until closed arrives.
    m_model.close();
}

} // namespace pb
