#include "app/ui/SoftwareUpdateForm.h"

#include <algorithm>
#include <utility>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "app/PageFetcher.h"
#include "app/ProfileSettings.h"
#include "app/ui/ClickableLabel.h"
#include "app/ui/WrappingLabel.h"
#include "app/UpdateNotice.h"
#include "core/Messages.h"
#include "core/Waiter.h"

namespace pb {

SoftwareUpdateForm::SoftwareUpdateForm(LoginServices services, QWidget* owner)
    : QWidget(owner, Qt::Window), m_services(std::move(services)), m_fetcher(m_services.makeFetcher())
{
    setObjectName(QStringLiteral("SoftwareUpdate"));
    setWindowTitle(QStringLiteral("Eyoda7698 Software Update"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString error =
        MessageTexts(m_services.settings.GamePath, m_services.settings.Language)
            .GetMessageText(QStringLiteral("M21"), QString::fromLatin1(kConnectionErrorText));
    m_logic = std::make_unique<SoftwareUpdateLogic>(*m_fetcher, m_services.prompter, m_services.shell,
                                                    m_services.addresses.webSite, error);

    // The web site's title text follows the caption, its characters as sent, in lines as many as
    // it takes.
    m_lblTitle = new WrappingLabel(QStringLiteral("Eyoda7698 Software Update"), this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    auto* forum = new QLabel(QStringLiteral("Forum page Link :"), this);
    forum->setObjectName(QStringLiteral("lblForumLink"));
    m_lblLink = new ClickableLabel(QString::fromLatin1(kNoLinkCaption), this);
    m_lblLink->setObjectName(QStringLiteral("lblLink"));
    m_lblLink->setTextFormat(Qt::PlainText);
    // The link asks for its one line's width but makes do with less (a minimum of its own stands in
    // for the label's, its whole text's width): one longer than the screen is cut at the window's
    // edge, and a click still opens it whole.
    m_lblLink->setMinimumWidth(1);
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

void SoftwareUpdateForm::showOnce(QPointer<SoftwareUpdateForm>& notice, LoginServices services,
                                  QWidget& owner)
{
    if (notice != nullptr && notice->isVisible()) {
        notice->raise();
        return;
    }
    notice = new SoftwareUpdateForm(std::move(services), &owner);
    notice->open();
}

void SoftwareUpdateForm::ApplyLanguage(const QString& language)
{
    applyCaptions(*this, m_services.settings.GamePath, language, QStringLiteral("SoftwareUpdate"),
                  {QStringLiteral("lblTitle"), QStringLiteral("lblForumLink"), QStringLiteral("cmdCancel")});
}

void SoftwareUpdateForm::open()
{
    ApplyLanguage(m_services.settings.Language);
    show();
    // Never wider than the screen it opened on, whatever the web site sends.
    const int frame = frameGeometry().width() - width();
    setMaximumWidth(screen()->availableGeometry().width() - frame);
    WaitingWindow wait(*this);
    const auto notice = m_logic->showUpdateInfo();
    if (notice && !wait.closed()) {
        m_lblLink->setText(notice->downloadUrl);
        m_lblTitle->setText(m_lblTitle->text() + QLatin1Char(' ') + notice->title);
        // The window widens for the link's line and the title's (the title wraps beyond about eighty
        // characters), up to the screen's width, and grows downwards for the title's lines.
        const int fitting = std::min(std::max(width(), sizeHint().width()), maximumWidth());
        resize(fitting, std::max(height(), heightForWidth(fitting)));
    }
}

void SoftwareUpdateForm::linkClicked()
{
    WaitingWindow wait(*this);
    m_logic->linkClicked(m_lblLink->text());
    m_services.waiter.processEvents();
    close();
}

void SoftwareUpdateForm::changeOwner(QWidget& owner)
{
    // A window given a new parent is hidden and may lose its place: both are put back, and it
    // comes back above the new owner, which has just opened over it.
    const QRect geometry = this->geometry();
    setParent(&owner, windowFlags());
    setGeometry(geometry);
    show();
    raise();
}

void SoftwareUpdateForm::closeEvent(QCloseEvent* event)
{
    m_logic->cancel();
    QWidget::closeEvent(event);
}

} // namespace pb
