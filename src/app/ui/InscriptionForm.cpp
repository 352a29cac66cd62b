/*
 * Runs the sign-up window over a SignUpFlow that uses its own fetcher and the live site stored for
 * the profile. open shows a loading line, loads the number and nationality lists under a
 * WaitingWindow, then fills the combo boxes and shows the form, or tells an error and closes.
 * validate gathers the entries, checks them through validateSignUp, sends them and on success
 * emits signedUp and closes. Every close goes through closeEvent, which cancels the flow's
 * request.
 */
#include "app/ui/InscriptionForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/PageFetcher.h"
#include "app/ProfileSettings.h"
#include "app/ui/NamedWidget.h"
#include "core/Messages.h"
#include "core/Prompter.h"
#include "platform/SettingsStore.h"

namespace pb {
namespace {

// The first nationality item stands for no choice; validate counts a nationality as chosen only
// for an index above 0.
const QString kNoNationality = QStringLiteral("-- Choice --");

} // namespace

// The owner is the parent, yet Qt::Window makes this a window of its own; the IndexForm's close
// finds it among its direct child windows.
InscriptionForm::InscriptionForm(LoginServices& services, QWidget* owner)
    : QWidget(owner, Qt::Window), m_services(services), m_fetcher(services.makeFetcher())
{
    setObjectName(QStringLiteral("Inscription"));
    setWindowTitle(QStringLiteral("Inscription"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The value sits in the profile's section of the application settings; with none stored the
    // flow gets an empty live site.
    const auto liveSite = services.store.readValue(
        kSettingsApplication, profileSettingsSection(services.settings.ProfileName).toStdString(),
        "LiveSite");
    m_flow = std::make_unique<SignUpFlow>(*m_fetcher, services.prompter, services.waiter, services.connection,
                                          liveSite ? QString::fromStdString(*liveSite) : QString(),
                                          services.addresses.fixedServer, services.machineId);

    m_lblLoad = namedWidget<QLabel>("lblLoad", QStringLiteral("Loading, please wait..."), this);
    m_lblLoad->setAlignment(Qt::AlignCenter);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frameInscription"));
    m_frame = frame;
    m_cmbNumero = namedWidget<QComboBox>("cmbNumero", frame);
    m_txtInsPseudo = namedWidget<QLineEdit>("txtInsPseudo", frame);
    m_txtInsMdp1 = namedWidget<QLineEdit>("txtInsMdp1", frame);
    m_txtInsMdp1->setEchoMode(QLineEdit::Password);
    m_txtInsMdp2 = namedWidget<QLineEdit>("txtInsMdp2", frame);
    m_txtInsMdp2->setEchoMode(QLineEdit::Password);
    m_txtEmail = namedWidget<QLineEdit>("txtEmail", frame);
    m_cmbNationality = namedWidget<QComboBox>("cmbNationality", frame);
    m_cmbSex = namedWidget<QComboBox>("cmbSex", frame);

    auto* form = new QFormLayout(frame);
    form->addRow(namedWidget<QLabel>("lblNumber", QStringLiteral("Number"), frame), m_cmbNumero);
    form->addRow(namedWidget<QLabel>("lblLogin", QStringLiteral("LoginName"), frame), m_txtInsPseudo);
    form->addRow(namedWidget<QLabel>("lblPassword", QStringLiteral("Password"), frame), m_txtInsMdp1);
    form->addRow(namedWidget<QLabel>("lblPassword2", QStringLiteral("Confirm password"), frame),
                 m_txtInsMdp2);
    form->addRow(namedWidget<QLabel>("lblEmail", QStringLiteral("Email"), frame), m_txtEmail);
    form->addRow(namedWidget<QLabel>("lblNationality", QStringLiteral("Nationality"), frame),
                 m_cmbNationality);
    form->addRow(namedWidget<QLabel>("lblSex", QStringLiteral("Sex"), frame), m_cmbSex);
    // The form stays hidden behind the loading line until the lists arrive.
    frame->hide();

    auto* valid = new QPushButton(QStringLiteral("Validate"), this);
    valid->setObjectName(QStringLiteral("cmdValid"));
    connect(valid, &QPushButton::clicked, this, &InscriptionForm::validate);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    connect(cancelButton, &QPushButton::clicked, this, &InscriptionForm::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(valid);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblLoad);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(380, 320);
}

InscriptionForm::~InscriptionForm() = default;

void InscriptionForm::ApplyLanguage(const QString& language)
{
    applyCaptions(*this, m_services.settings.GamePath, language, QStringLiteral("Inscription"),
                  {QStringLiteral("lblLoad"), QStringLiteral("lblNumber"), QStringLiteral("lblLogin"),
                   QStringLiteral("lblPassword"), QStringLiteral("lblPassword2"), QStringLiteral("lblEmail"),
                   QStringLiteral("lblNationality"), QStringLiteral("lblSex"), QStringLiteral("cmdCancel"),
                   QStringLiteral("cmdValid")});
}

void InscriptionForm::open()
{
    ApplyLanguage(m_services.settings.Language);
    m_lblLoad->show();
    // The text boxes are cleared on every open; the combo boxes keep their items until a load
    // succeeds.
    m_txtInsPseudo->clear();
    m_txtInsMdp1->clear();
    m_txtInsMdp2->clear();
    m_txtEmail->clear();
    // The window shows before the wait so the loading line is seen while the lists load.
    show();
    WaitingWindow wait(*this);
    const auto lists = m_flow->loadLists();
    // If the window was closed during the load, nothing more is done to it.
    if (wait.closed()) {
        return;
    }
    if (!lists) {
        // The window hides before the error box and closes after it, which also cancels the
        // request through closeEvent.
        hide();
        m_services.prompter.tell(QString::fromLatin1(kSignUpListErrorText), {}, PromptIcon::Critical);
        close();
        return;
    }
    m_cmbNumero->clear();
    m_cmbNumero->addItems(lists->numbers);
    // An empty list leaves no selection, so the number sent is empty text.
    m_cmbNumero->setCurrentIndex(lists->numbers.isEmpty() ? -1 : 0);
    m_cmbNationality->clear();
    m_cmbNationality->addItem(kNoNationality);
    m_cmbNationality->addItems(lists->nationalities);
    m_cmbNationality->setCurrentIndex(0);
    m_cmbSex->clear();
    m_cmbSex->addItems({QStringLiteral("Man"), QStringLiteral("Woman")});
    m_cmbSex->setCurrentIndex(0);
    m_lblLoad->hide();
    m_frame->show();
}

void InscriptionForm::validate()
{
    SignUpEntries entries;
    entries.number = m_cmbNumero->currentText();
    entries.login = m_txtInsPseudo->text();
    entries.password = m_txtInsMdp1->text();
    entries.passwordAgain = m_txtInsMdp2->text();
    entries.email = m_txtEmail->text();
    entries.nationality = m_cmbNationality->currentText();
    entries.nationalityChosen = m_cmbNationality->currentIndex() > 0;
    entries.sex = m_cmbSex->currentText();
    const MessageTexts messages(m_services.settings.GamePath, m_services.settings.Language);
    // The checks' message boxes wait too.
    WaitingWindow wait(*this);
    const auto values = validateSignUp(entries, m_services.prompter, messages);
    // The closed check follows the checks because the driver may close the window while one of
    // their message boxes waits.
    if (!values || wait.closed()) {
        return;
    }
    if (signUpSucceeded(m_flow->send(*values, messages))) {
        // signedUp is emitted before close, so the owner copies the values into its boxes while
        // this window still exists.
        emit signedUp(*values);
        close();
    }
}

void InscriptionForm::cancel()
{
    close();
}

void InscriptionForm::closeEvent(QCloseEvent* event)
{
    // Closing the window ends its request, whichever way it is closed.
    m_flow->cancel();
    QWidget::closeEvent(event);
}

} // namespace pb
