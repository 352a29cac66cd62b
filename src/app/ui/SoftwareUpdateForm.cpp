#include "app/ui/SoftwareUpdateForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/PageFetcher.h"
#include "app/ProfileSettings.h"
#include "app/ui/ClickableLabel.h"
#include "app/UpdateNotice.h"
#include "core/Messages.h"
#include "core/Waiter.h"

namespace pb {

SoftwareUpdateForm::SoftwareUpdateForm(LoginServices& services, QWidget* owner)
    : QWidget(owner, Qt::Window), m_services(services), m_fetcher(services.makeFetcher())
{
    setObjectName(QStringLiteral("SoftwareUpdate"));
    setWindowTitle(QStringLiteral("Eyoda7698 Software Update"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString error =
        MessageTexts(services.settings.GamePath, services.settings.Language)
            .GetMessageText(QStringLiteral("M21"), QString::fromLatin1(kConnectionErrorText));
    m_logic = std::make_unique<SoftwareUpdateLogic>(*m_fetcher, services.prompter, services.shell,
                                                    services.addresses.webSite, error);

    m_lblTitle = new QLabel(QStringLiteral("Eyoda7698 Software Update"), this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // The web site's title text follows the caption, its characters as sent.
    m_lblTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    auto* forum = new QLabel(QStringLiteral("Forum page Link :"), this);
    forum->setObjectName(QStringLiteral("lblForumLink"));
    m_lblLink = new ClickableLabel(QString::fromLatin1(kNoLinkCaption), this);
    m_lblLink->setObjectName(QStringLiteral("lblLink"));
    m_lblLink->setTextFormat(Qt::PlainText);
    connect(m_lblLink, &ClickableLabel::clicked, this, &SoftwareUpdateForm::linkClicked);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_lblTitle, 0, 0, 1, 2);
    layout->addWidget(forum, 1, 0);
    layout->addWidget(m_lblLink, 1, 1);
    layout->addWidget(cancel, 2, 1, Qt::AlignRight);
    resize(420, 140);
}

SoftwareUpdateForm::~SoftwareUpdateForm() = default;

void SoftwareUpdateForm::ApplyLanguage(const QString& language)
{
    applyCaptions(*this, m_services.settings.GamePath, language, QStringLiteral("SoftwareUpdate"),
                  {QStringLiteral("lblTitle"), QStringLiteral("lblForumLink"), QStringLiteral("cmdCancel")});
}

void SoftwareUpdateForm::open()
{
    ApplyLanguage(m_services.settings.Language);
    show();
    WaitingWindow wait(*this);
    const auto notice = m_logic->showUpdateInfo();
    if (notice && !wait.closed()) {
        m_lblLink->setText(notice->downloadUrl);
        m_lblTitle->setText(m_lblTitle->text() + QLatin1Char(' ') + notice->title);
    }
}

void SoftwareUpdateForm::linkClicked()
{
    WaitingWindow wait(*this);
    m_logic->linkClicked(m_lblLink->text());
    m_services.waiter.processEvents();
    close();
}

void SoftwareUpdateForm::closeEvent(QCloseEvent* event)
{
    m_logic->cancel();
    QWidget::closeEvent(event);
}

} // namespace pb
