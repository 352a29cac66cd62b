#pragma once

#include <optional>

#include <QString>

namespace pb {

class PageFetcher;
class Prompter;
class ShellOpener;

// The version notice "update.txt": one line of fields separated by "|": the latest version, a
// title text and the address of the download page. Further fields are ignored.
struct UpdateNotice
{
    QString latestVersion;
    QString title;
    QString downloadUrl;
};

// The notice from the file's text (a line break at its end is not part of the address); nothing
// when it has fewer than three fields.
std::optional<UpdateNotice> parseUpdateNotice(const QString& text);

inline constexpr const char* kNoLinkCaption = "Link";
inline constexpr const char* kConnectionErrorText = "Connection server error";

// The notice window's logic. The link caption stays "Link" until a notice was read; clicking it
// opens the download page (http or https only) or says the notice could not be read.
class SoftwareUpdateLogic
{
public:
    SoftwareUpdateLogic(PageFetcher& fetcher, Prompter& prompter, ShellOpener& shell, QString webSite,
                        QString messageText);

    // Reads the web site's notice. Returns the title text to add after the window's title, or
    // nothing (the connection message was shown) when the notice could not be read.
    std::optional<UpdateNotice> showUpdateInfo();

    // The link was clicked with this caption. The window closes afterwards in every case.
    void linkClicked(const QString& caption);

    // The window goes: a running request ends, and no message follows it.
    void cancel();

private:
    void tellError();

    PageFetcher& m_fetcher;
    Prompter& m_prompter;
    ShellOpener& m_shell;
    QString m_webSite;
    QString m_errorText;
};

// The news page of the driver on the live server.
QString newsPageUrl(const QString& serverBaseUrl, const QString& accountNumber);

} // namespace pb
