/*
 * Runs the login window: it builds the banner, the three entry boxes and the mode, account and
 * link buttons, and passes the work to a LoginFlow it owns, giving itself as the LoginView through
 * which the flow switches the buttons and shows the version notice. load fills the window after
 * construction. An event filter on the number and login boxes writes them to the profile settings
 * when the driver moves on. closeEvent tells a hand-over to the main window, which only accepts,
 * from the driver's close, which closes the owned windows, reports to the flow and ends the
 * program.
 */
#include "app/ui/IndexForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/PageFetcher.h"
#include "app/ProfileSettings.h"
#include "app/ui/ClickableLabel.h"
#include "app/ui/InscriptionForm.h"
#include "app/ui/NamedWidget.h"
#include "app/ui/SoftwareUpdateForm.h"
#include "core/Waiter.h"

namespace pb {
// Members start in declaration order, so m_services is already moved in when m_fetcher is made
// from its factory.
IndexForm::IndexForm(LoginServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_fetcher(m_services.makeFetcher())
{
    setObjectName(QStringLiteral("IndexForm"));
    setWindowTitle(QStringLiteral("Pitboard2010 [Index]"));
    // The flow holds references to *m_fetcher and the services; as m_flow is declared after
    // m_fetcher it is destroyed first and never outlives the fetcher. The cast names the private
    // LoginView base, reachable here inside the class.
    m_flow =
        std::make_unique<LoginFlow>(LoginFlow::Services{*m_fetcher, m_services.store, m_services.prompter,
                                                        m_services.waiter, m_services.shell},
                                    m_services.settings, m_services.connection, m_services.addresses,
                                    m_services.machineId, static_cast<LoginView&>(*this));

    auto* banner = new QLabel(QStringLiteral("Pitboard2010"), this);
    banner->setObjectName(QStringLiteral("PictureTop1"));
    banner->setAlignment(Qt::AlignCenter);
    QFont bannerFont = banner->font();
    // Twice the window's own text, however that font was given (in points or in pixels).
    bannerFont.setPixelSize(2 * QFontInfo(bannerFont).pixelSize());
    bannerFont.setBold(true);
    banner->setFont(bannerFont);
    banner->setStyleSheet(QStringLiteral("color: #f0f0f0; background: #181c1e; padding: 12px;"));

    m_txtNumero = namedWidget<QLineEdit>("txtNumero", this);
    m_txtPseudo = namedWidget<QLineEdit>("txtPseudo", this);
    m_txtMdp2 = namedWidget<QLineEdit>("txtMdp2", this);
    m_txtMdp2->setEchoMode(QLineEdit::Password);
    // Only these two boxes are filtered; the password box saves nothing on leaving.
    m_txtNumero->installEventFilter(this);
    m_txtPseudo->installEventFilter(this);

    auto* fields = new QGridLayout;
    fields->addWidget(namedWidget<QLabel>("lblNumber", QStringLiteral("Number"), this), 0, 0);
    fields->addWidget(m_txtNumero, 0, 1);
    fields->addWidget(namedWidget<QLabel>("lblLogin", QStringLiteral("Login"), this), 1, 0);
    fields->addWidget(m_txtPseudo, 1, 1);
    fields->addWidget(namedWidget<QLabel>("lblPassword", QStringLiteral("Password"), this), 2, 0);
    fields->addWidget(m_txtMdp2, 2, 1);

    const QString modeCaptions[] = {QStringLiteral("Play alone"), QStringLiteral("Public sessions"),
                                    QStringLiteral("Championships")};
    auto* modes = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_cmdRBR[i] = new QPushButton(modeCaptions[i], this);
        m_cmdRBR[i]->setObjectName(QStringLiteral("cmdRBR(%1)").arg(i));
        // i is captured by value, so each button passes its own index 0 to 2; the names cmdRBR(0)
        // to cmdRBR(2) are the ones ApplyLanguage looks up.
        connect(m_cmdRBR[i], &QPushButton::clicked, this, [this, i] { chooseMode(i); });
        modes->addWidget(m_cmdRBR[i]);
    }

    m_cmdInscription = new QPushButton(QStringLiteral("Registration"), this);
    m_cmdInscription->setObjectName(QStringLiteral("cmdInscription"));
    connect(m_cmdInscription, &QPushButton::clicked, this, &IndexForm::openSignUp);
    m_cmdProfile = new QPushButton(QStringLiteral("Web Profile"), this);
    m_cmdProfile->setObjectName(QStringLiteral("cmdProfile"));
    connect(m_cmdProfile, &QPushButton::clicked, this, &IndexForm::openWebProfile);
    auto* account = new QHBoxLayout;
    account->addWidget(m_cmdInscription);
    account->addWidget(m_cmdProfile);

    auto* image1 = new ClickableLabel(QStringLiteral("<u>Association web site</u>"), this);
    image1->setObjectName(QStringLiteral("Image1"));
    connect(image1, &ClickableLabel::clicked, this, [this] { m_flow->openWebSite(); });
    auto* image3 = new ClickableLabel(QStringLiteral("<u>Game web site</u>"), this);
    image3->setObjectName(QStringLiteral("Image3"));
    connect(image3, &ClickableLabel::clicked, this, [this] { m_flow->openGameSite(); });
    auto* links = new QHBoxLayout;
    links->addWidget(image1);
    links->addStretch();
    links->addWidget(image3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addLayout(fields);
    layout->addLayout(modes);
    layout->addLayout(account);
    layout->addLayout(links);
    resize(460, 300);
}

IndexForm::~IndexForm() = default;

SoftwareUpdateForm* IndexForm::versionNotice() const
{
    return m_notice.data();
}

InscriptionForm* IndexForm::signUpWindow() const
{
    return m_signUp.data();
}

void IndexForm::load(const QString& executableName)
{
    m_flow->offerLocalRun(executableName);
    QString configVersion;
    if (m_services.initApplication) {
        configVersion = m_services.initApplication();
    }
    // Without an initApplication callback the configuration version stays empty when the title is
    // built.
    setWindowTitle(LoginFlow::windowTitle(m_flow->programVersion(), configVersion));
    const ProfileSettings& settings = m_services.settings;
    showBoxes({settings.AccountNumber, settings.LoginName, settings.Password});
    ApplyLanguage(settings.Language);
}

void IndexForm::ApplyLanguage(const QString& language)
{
    const QStringList names{QStringLiteral("lblNumber"),   QStringLiteral("lblLogin"),
                            QStringLiteral("lblPassword"), QStringLiteral("cmdInscription"),
                            QStringLiteral("cmdRBR(0)"),   QStringLiteral("cmdRBR(1)"),
                            QStringLiteral("cmdRBR(2)"),   QStringLiteral("cmdProfile")};
    // Captions come from the Index section for the language under the game path; the lambda adds a
    // fixed suffix to the registration caption and a fixed prefix to the profile caption, leaving
    // the other six as read.
    applyCaptions(*this, m_services.settings.GamePath, language, QStringLiteral("Index"), names,
                  [](const QString& name, const QString& value) {
                      if (name == QLatin1String("cmdInscription")) {
                          return value + QStringLiteral(" TarvoLive2010");
                      }
                      if (name == QLatin1String("cmdProfile")) {
                          return QStringLiteral("TarvoLive2010 ") + value;
                      }
                      return value;
                  });
}

LoginEntries IndexForm::boxes() const
{
    return {m_txtNumero->text(), m_txtPseudo->text(), m_txtMdp2->text()};
}

void IndexForm::showBoxes(const LoginEntries& entries)
{
    m_txtNumero->setText(entries.number);
    m_txtPseudo->setText(entries.login);
    m_txtMdp2->setText(entries.password);
}

bool IndexForm::numberIsValid() const
{
    bool numeric = false;
    m_txtNumero->text().trimmed().toDouble(&numeric);
    return numeric;
}

void IndexForm::chooseMode(int index)
{
    // A number that is not one keeps the driver in its box, as leaving the box does.
    if (!m_txtNumero->text().isEmpty() && !numberIsValid()) {
        // An empty number box passes the check above and the mode runs; only text that does not
        // parse stops it.
        QApplication::beep();
        m_txtNumero->setFocus();
        return;
    }
    // The wait window lives until the method returns. The entries go in by reference and are shown
    // again afterwards, as the flow may change them.
    WaitingWindow wait(*this);
    LoginEntries entries = boxes();
    const ModeOutcome outcome = m_flow->chooseMode(index, entries);
    showBoxes(entries);
    if (outcome == ModeOutcome::OpenMainWindow && m_services.openMainWindow) {
        m_services.openMainWindow();
    }
}

void IndexForm::openWebProfile()
{
    WaitingWindow wait(*this);
    m_flow->openWebProfile();
}

void IndexForm::setButtonsEnabled(bool enabled)
{
    // The flow switches all five buttons together; the two site links stay clickable.
    for (QPushButton* button : m_cmdRBR) {
        button->setEnabled(enabled);
    }
    m_cmdInscription->setEnabled(enabled);
    m_cmdProfile->setEnabled(enabled);
}

void IndexForm::showVersionNotice()
{
    SoftwareUpdateForm::showOnce(m_notice, m_services, *this);
}

void IndexForm::openSignUp()
{
    // A window closed while it still waits goes by itself; a new one takes its place.
    if (m_signUp != nullptr && m_signUp->isVisible()) {
        m_signUp->raise();
        return;
    }
    // m_signUp is a QPointer, null once the window deletes itself on close. The new window's
    // signedUp fills this window's boxes with the new account's number, login and password.
    m_signUp = new InscriptionForm(m_services, this);
    connect(m_signUp, &InscriptionForm::signedUp, this, [this](const SignUpValues& values) {
        showBoxes({values.number, values.login, values.password});
    });
    m_signUp->open();
}

void IndexForm::loginLeft()
{
    // The trimmed login is saved even when empty. A saved password is looked up only when the
    // password box is empty and there is a login; one that is found goes to the settings and the
    // box, which takes the focus with its first twelve characters selected.
    const QString login = m_txtPseudo->text().trimmed();
    m_services.settings.LoginName = login;
    if (!m_txtMdp2->text().isEmpty() || login.isEmpty()) {
        return;
    }
    const auto password = m_flow->savedPasswordFor(login, m_txtNumero->text());
    if (!password) {
        return;
    }
    m_services.settings.Password = *password;
    m_txtMdp2->setText(*password);
    m_txtMdp2->setFocus();
    m_txtMdp2->setSelection(0, 12);
}

bool IndexForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the driver moving on counts; a message box or another window taking the focus does not.
    const auto leaving = [event] {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
               reason == Qt::MouseFocusReason;
    };
    // The cast in leaving is reached only for FocusOut events, since && checks the type first.
    if (event->type() == QEvent::FocusOut && leaving()) {
        if (watched == m_txtNumero) {
            if (!numberIsValid()) {
                QApplication::beep();
                // The focus goes back from the event loop, after the move in progress has
                // finished; the box is the timer's context, so a deleted box drops it.
                QTimer::singleShot(0, m_txtNumero, [box = m_txtNumero] { box->setFocus(); });
            } else {
                m_services.settings.AccountNumber = m_txtNumero->text().trimmed();
            }
        } else if (watched == m_txtPseudo) {
            loginLeft();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void IndexForm::closeForMainWindow()
{
    // The flag makes closeEvent accept and stop, leaving the flow, the owned windows and the
    // program running.
    m_closingForMainWindow = true;
    close();
}

void IndexForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_closingForMainWindow) {
        return;
    }
    // The sign-up and the version notice go with it, each ending its own request. A wait that
    // was running in any of them returns to its window, which is deleted once the wait is over.
    for (QWidget* owned : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (owned->isWindow()) {
            owned->close();
        }
    }
    // The flow gets the boxes' current entries; then releaseInstance, a one-second sleep through
    // the waiter and endProgram run in that order, each callback only when set.
    m_flow->closeByUser(boxes());
    if (m_services.releaseInstance) {
        m_services.releaseInstance();
    }
    m_services.waiter.sleep(std::chrono::milliseconds(1000));
    if (m_services.endProgram) {
        m_services.endProgram();
    }
}

} // namespace pb
