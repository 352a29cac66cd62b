/*
 * Reads the version notice from the web site, splits it into its fields and handles the notice
 * window's link, showing the window's error text when the notice cannot be read or the link cannot
 * be opened. A cancel keeps that message from appearing for a failed read. newsPageUrl builds the
 * driver's news page address with the account number added as a form value.
 */
#include "app/UpdateNotice.h"

#include <QStringList>

#include "app/LoginState.h"
#include "app/PageFetcher.h"
#include "core/HttpForm.h"
#include "core/Processes.h"
#include "core/Prompter.h"

namespace pb {

std::optional<UpdateNotice> parseUpdateNotice(const QString& text)
{
    const QStringList fields = withoutTrailingLineBreak(text).split(QLatin1Char('|'));
    if (fields.size() < 3) {
        return std::nullopt;
    }
    return UpdateNotice{fields[0], fields[1], fields[2]};
}

SoftwareUpdateLogic::SoftwareUpdateLogic(PageFetcher& fetcher, Prompter& prompter, ShellOpener& shell,
                                         QString webSite, QString messageText)
    : m_fetcher(fetcher), m_prompter(prompter), m_shell(shell), m_webSite(std::move(webSite)),
      m_errorText(std::move(messageText))
{}

void SoftwareUpdateLogic::tellError()
{
    m_prompter.tell(m_errorText, {}, PromptIcon::Critical);
}

std::optional<UpdateNotice> SoftwareUpdateLogic::showUpdateInfo()
{
    const auto notice =
        parseUpdateNotice(m_fetcher.getUrl(m_webSite + QStringLiteral("update.txt"), 5, AnswerSize::Line));
    // An answer lost to a cancel returns nothing without a message, since the window is already
    // going.
    if (!notice && !m_fetcher.cancelled()) {
        tellError();
    }
    return notice;
}

void SoftwareUpdateLogic::cancel()
{
    m_fetcher.cancel();
}

void SoftwareUpdateLogic::linkClicked(const QString& caption)
{
    // The caption still reads "Link" only when no notice was read, so there is no address to open.
    if (caption == QLatin1String(kNoLinkCaption)) {
        tellError();
        return;
    }
    // The address comes from a file on a server: it may only ever open a web page.
    if (!ShellOpenLink(m_shell, caption).ok()) {
        tellError();
    }
}

QString newsPageUrl(const QString& serverBaseUrl, const QString& accountNumber)
{
    return HttpUrl(serverBaseUrl, QStringLiteral("mod_news_pitboard.asp"),
                   HttpForm().add(QStringLiteral("numero"), accountNumber))
        .toString();
}

} // namespace pb
