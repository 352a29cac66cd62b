#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "app/LoginState.h"

namespace pb {

class PageFetcher;
class Prompter;
class ShellOpener;
class Waiter;
struct ProfileSettings;

namespace platform {
class SettingsStore;
}

// The three boxes of the login window, as typed.
struct LoginEntries
{
    QString number;
    QString login;
    QString password;
};

// What the login needs of its window.
class LoginView
{
public:
    virtual ~LoginView() = default;
    // The three mode buttons, "Registration" and "Web Profile" together.
    virtual void setButtonsEnabled(bool enabled) = 0;
    // Shows the version notice, owned by the login window.
    virtual void showVersionNotice() = 0;
};

enum class ModeOutcome
{
    OpenMainWindow, // play alone, or the server said "ok"
    Refused,        // the driver was told; the buttons are back
    Ignored,        // not a mode
    Closed,         // the window closed meanwhile: nothing more is shown or opened
};

// The login window's logic without its widgets: saving the login data, the live-server discovery,
// the version check and the two logins. Message texts follow the profile's language.
class LoginFlow
{
public:
    struct Services
    {
        PageFetcher& fetcher;
        platform::SettingsStore& store;
        Prompter& prompter;
        Waiter& waiter;
        ShellOpener& shell;
    };

    LoginFlow(Services services, ProfileSettings& settings, ConnectionState& connection,
              ServerAddresses addresses, std::function<QString()> machineId, LoginView& view);

    const QString& programVersion() const { return m_programVersion; }
    const ServerAddresses& addresses() const { return m_addresses; }

    // The developer's local run: when the executable carries the developer name and the driver
    // agrees, the session goes to the local test server and the game to the developer's folder.
    void offerLocalRun(const QString& executableName);

    // Takes the boxes into the login data and the store; an empty box gets its default ("0",
    // "guest", the default password), which is returned so the window shows it too.
    LoginEntries SaveLogin(const LoginEntries& boxes);

    // A mode button: saves the login data, and for an online mode finds a live server, checks the
    // version and logs in. The boxes may receive their defaults.
    ModeOutcome chooseMode(int index, LoginEntries& boxes);

    bool FindLiveServer();
    void CheckUpdate();
    bool LoginChampionship();
    bool LoginPublic();
    void LoginRefused();

    // "Web Profile": finds the championship server and opens the driver's profile page there.
    void openWebProfile();
    // The two site links.
    void openWebSite();
    void openGameSite();

    // The saved password of a login name typed while the password box is empty, deciphered with
    // the login name and the account number; nothing when there is none.
    std::optional<QString> savedPasswordFor(const QString& loginText, const QString& numberText) const;

    // The user closed the window: the running request ends, and so does the step that waited for
    // it, without a further request or message; the login data are saved.
    void closeByUser(const LoginEntries& boxes);

    // "Index Pitboard2010 v0.6 - for 1.2".
    static QString windowTitle(const QString& programVersion, const QString& configVersion);

    const QString& publicServerUrl() const { return m_publicServerUrl; }

private:
    // A login once the mode is set: the discovery, the version check and the login request.
    bool logIn(ConnectionMode mode);
    // The window was closed during a wait.
    bool closed() const;
    QString message(const char* id, const QString& defaultText) const;
    bool askedLoginAccepted(const QString& page, const QString& password);

    Services m_services;
    ProfileSettings& m_settings;
    ConnectionState& m_connection;
    ServerAddresses m_addresses;
    std::function<QString()> m_machineId;
    LoginView& m_view;
    QString m_programVersion = QStringLiteral("0.6");
    QString m_publicServerUrl;
};

// Message texts of the login window, as shown when the language file has none.
inline constexpr const char* kRefusedText =
    "it's impossible for you to take part in this session, the server did not identify you, want to check!";
inline constexpr const char* kNoInformationText =
    "Pitboard2010 could not recover information, want to test later on  !";
inline constexpr const char* kNotUpToDateText =
    "Pitboard is not up to date. Do you want to open the page of download ?";

} // namespace pb
