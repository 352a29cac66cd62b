/*
 * Drives the login window's actions on shared state. A mode click saves the typed boxes into
 * ProfileSettings and the store, then for an online mode finds a live server, checks the program
 * version and sends the login request, leaving the outcome in ConnectionState. Every network wait
 * goes through the PageFetcher. closeByUser cancels that fetcher, and closed() checks it after
 * each wait so nothing more is shown once the window has gone. FindLiveServer needs ConnectionMode
 * set first, since it reads the mode to pick the pointer file.
 */
#include "app/LoginFlow.h"

#include <chrono>

#include "app/LiveServerDiscovery.h"
#include "app/PageFetcher.h"
#include "app/ProfileSettings.h"
#include "core/GamePath.h"
#include "core/Messages.h"
#include "core/Processes.h"
#include "core/Prompter.h"
#include "core/Waiter.h"
#include "platform/SettingsStore.h"

namespace pb {
namespace {

void writeText(platform::SettingsStore& store, const QString& section, const char* key, const QString& value)
{
    // The login data are written again at the next login; a store that refuses them loses
    // nothing the driver cannot type again, so the login goes on.
    (void)store.writeValue(kSettingsApplication, section.toStdString(), key, value.toStdString());
}

// A missing key and an empty stored value both come back as an empty text, so callers treat empty
// as not saved.
QString readText(platform::SettingsStore& store, const QString& section, const char* key)
{
    const auto stored = store.readValue(kSettingsApplication, section.toStdString(), key);
    return stored ? QString::fromStdString(*stored) : QString();
}

} // namespace

LoginFlow::LoginFlow(Services services, ProfileSettings& settings, ConnectionState& connection,
                     ServerAddresses addresses, std::function<QString()> machineId, LoginView& view)
    : m_services(services), m_settings(settings), m_connection(connection), m_addresses(std::move(addresses)),
      m_machineId(std::move(machineId)), m_view(view)
{
    // The upload base comes straight from the addresses; the login flow sets it nowhere else.
    m_connection.UploadUrl = m_addresses.uploadServer;
}

QString LoginFlow::message(const char* id, const QString& defaultText) const
{
    // The message file is looked up anew on each call from the current game path and language, so
    // a GamePath changed by offerLocalRun shows in the next message.
    return MessageTexts(m_settings.GamePath, m_settings.Language)
        .GetMessageText(QString::fromLatin1(id), defaultText);
}

void LoginFlow::offerLocalRun(const QString& executableName)
{
    // Compared case-sensitively with the whole name; any other executable gets no question and
    // changes nothing.
    if (executableName != m_addresses.developerExeName) {
        return;
    }
    const PromptAnswer answer = m_services.prompter.ask(QStringLiteral("Lancer en local ?"), {},
                                                        PromptButtons::YesNo, PromptIcon::Question);
    if (answer != PromptAnswer::Yes) {
        return;
    }
    m_connection.ServerBaseUrl = m_addresses.localTestServer;
    m_settings.GamePath = m_addresses.developerGamePath;
    // Both executables are rebuilt below the developer's folder so they match the new GamePath.
    m_settings.GameExePath = joinPath(m_settings.GamePath, QStringLiteral("RichardBurnsRally_SSE.exe"));
    m_settings.RbrDllExePath = joinPath(m_settings.GamePath, QStringLiteral("RBRdll.exe"));
}

LoginEntries LoginFlow::SaveLogin(const LoginEntries& boxes)
{
    // Works on a copy, so the defaults filled in below can be returned to the caller for the
    // window to show.
    LoginEntries entries = boxes;
    if (entries.number.isEmpty()) {
        entries.number = QStringLiteral("0");
    }
    if (entries.login.isEmpty()) {
        entries.login = QStringLiteral("guest");
    }
    if (entries.password.isEmpty()) {
        entries.password = m_addresses.defaultPassword;
    }
    m_settings.AccountNumber = entries.number;
    m_settings.LoginName = entries.login;
    m_settings.Password = entries.password;

    platform::SettingsStore& store = m_services.store;
    // Two sections are written: the last-profile section, and the section named after the login,
    // which keeps that profile's number, name and enciphered password.
    const QString last = QString::fromLatin1(kLastProfileSection);
    writeText(store, last, "Number", entries.number);
    writeText(store, last, "Profil", entries.login);
    const QString section = profileSettingsSection(entries.login);
    writeText(store, section, "Numero", entries.number);
    writeText(store, section, "Pseudo", entries.login);
    // A number that is not a number gives no key to encipher with: the password is then not kept.
    if (const auto stored = encipherProfilePassword(entries.password, entries.login, entries.number)) {
        writeText(store, section, "mdp", *stored);
    }
    m_services.waiter.processEvents();
    return entries;
}

ModeOutcome LoginFlow::chooseMode(int index, LoginEntries& boxes)
{
    // Indices 0 to 2 only; any other click changes nothing, not even the buttons.
    const std::optional<ConnectionMode> mode = connectionModeOfButton(index);
    if (!mode) {
        return ModeOutcome::Ignored;
    }
    // Disabled before the first wait so a second click cannot start a parallel login; in this flow
    // only LoginRefused enables them again.
    m_view.setButtonsEnabled(false);
    // The boxes receive their defaults here; for example, an empty login comes back as "guest".
    boxes = SaveLogin(boxes);
    // Set before logIn, whose discovery reads the mode to pick the pointer file.
    m_connection.ConnectionMode = *mode;
    // Play alone skips the discovery, the version check and any request, and is accepted at once.
    const bool accepted = *mode == ConnectionMode::PlayAlone || logIn(*mode);
    // Closing the window ends the program: a refusal or the main window would come after it.
    if (closed()) {
        return ModeOutcome::Closed;
    }
    if (!accepted) {
        LoginRefused();
        return ModeOutcome::Refused;
    }
    return ModeOutcome::OpenMainWindow;
}

bool LoginFlow::logIn(ConnectionMode mode)
{
    m_connection.LiveServerFound = FindLiveServer();
    // The public base reaches ServerBaseUrl through m_publicServerUrl; a championship base was
    // already put there by FindLiveServer.
    if (mode == ConnectionMode::Public) {
        m_connection.ServerBaseUrl = m_publicServerUrl;
    }
    // The version check runs even when no server was found, before the refusal below.
    CheckUpdate();
    // Without a live server the login would go to a stale or empty address: refuse at once.
    return m_connection.LiveServerFound &&
           (mode == ConnectionMode::Public ? LoginPublic() : LoginChampionship());
}

bool LoginFlow::closed() const
{
    // The window cancels its fetcher when it closes; from then on every answer is empty.
    return m_services.fetcher.cancelled();
}

bool LoginFlow::FindLiveServer()
{
    // The hand-set live server is read again at each discovery, from the section of the current
    // profile name.
    m_connection.LiveSite =
        readText(m_services.store, profileSettingsSection(m_settings.ProfileName), "LiveSite");
    const ConnectionMode mode = m_connection.ConnectionMode;
    const LiveServerFind find = findLiveServer(m_services.fetcher, m_connection.LiveSite,
                                               m_addresses.fixedServer, mode, DiscoveryTimeouts{});
    // A hand-set server serves both modes, so it also becomes the public base. An address found
    // through a pointer only fills the base of the mode whose pointer file was read.
    switch (find.source) {
    case LiveServerSource::LiveSite:
        m_connection.LiveSite = find.base;
        m_connection.ServerBaseUrl = find.base;
        m_publicServerUrl = find.base;
        return true;
    case LiveServerSource::Pointer:
        if (mode == ConnectionMode::Championship) {
            m_connection.ServerBaseUrl = find.base;
        } else {
            m_publicServerUrl = find.base;
        }
        return true;
    case LiveServerSource::None:
        break;
    }
    // The buttons stay disabled: the version check still waits for the server, and a second
    // mode click meanwhile would run a second login beside this one. The refusal gives them back.
    return false;
}

void LoginFlow::CheckUpdate()
{
    // One line with a 10-second wait; the CR and LF at its end are dropped before it is used.
    const QString notice = withoutTrailingLineBreak(m_services.fetcher.getUrl(
        m_addresses.fixedServer + QStringLiteral("update.txt"), 10, AnswerSize::Line));
    // A cancelled fetch answers empty. Checking closed() first keeps the no-information message
    // from appearing after the window is gone.
    if (closed()) {
        return;
    }
    if (notice.isEmpty()) {
        m_services.prompter.tell(message("M32", QString::fromLatin1(kNoInformationText)), {},
                                 PromptIcon::Critical);
        return;
    }
    // The latest version is the text before the first "|", or the whole line when there is none.
    // For example, "0.7|notes" against 0.6 compares positive and asks; "0.6" or older returns
    // quietly.
    const QString latest = notice.section(QLatin1Char('|'), 0, 0);
    if (compareVersions(latest, m_programVersion) <= 0) {
        return;
    }
    const PromptAnswer answer = m_services.prompter.ask(message("M65", QString::fromLatin1(kNotUpToDateText)),
                                                        {}, PromptButtons::YesNo, PromptIcon::Exclamation);
    if (answer == PromptAnswer::Yes) {
        // Only Yes opens the notice; either way the login goes on after this returns.
        m_view.showVersionNotice();
    }
}

bool LoginFlow::askedLoginAccepted(const QString& page, const QString& password)
{
    // Sent in this order: account number, login name, password, then for public pages an empty
    // rally key, then the machine identity.
    QueryItems query{{QStringLiteral("numero"), m_settings.AccountNumber},
                     {QStringLiteral("pseudo"), m_settings.LoginName},
                     {QStringLiteral("mdp"), password}};
    if (page.startsWith(QLatin1String("public_"))) {
        // No rally is open at login: the key goes with an empty value.
        query.append({QStringLiteral("rallye"), QString()});
    }
    // Without a machine-id callback the key is still sent, empty.
    query.append({QStringLiteral("infoPC"), m_machineId ? m_machineId() : QString()});
    const QString answer =
        m_services.fetcher.getPage(m_connection.ServerBaseUrl, page, query, 5, AnswerSize::Line);
    // Only an exact "ok" answer is an acceptance; an empty answer, as after cancellation, counts
    // as a refusal.
    return answer == QLatin1String("ok");
}

bool LoginFlow::LoginChampionship()
{
    return askedLoginAccepted(QStringLiteral("login_live.asp"), m_settings.Password);
}

bool LoginFlow::LoginPublic()
{
    // The public login page has always received the password followed by one blank.
    return askedLoginAccepted(QStringLiteral("public_login_live.asp"),
                              m_settings.Password + QLatin1Char(' '));
}

void LoginFlow::LoginRefused()
{
    // Gives back the buttons that chooseMode disabled.
    m_view.setButtonsEnabled(true);
    m_services.prompter.tell(message("M25", QString::fromLatin1(kRefusedText)), {}, PromptIcon::Critical);
}

void LoginFlow::openWebProfile()
{
    // FindLiveServer picks its pointer file from the mode, so championship is set for the lookup.
    // Play alone is restored afterwards whether or not a server was found.
    m_connection.ConnectionMode = ConnectionMode::Championship;
    // A closed window skips the link even when a server was found.
    if (FindLiveServer() && !closed()) {
        (void)ShellOpenLink(m_services.shell,
                            m_connection.ServerBaseUrl + QStringLiteral("profil_edit_P1.asp"));
        m_services.waiter.processEvents();
    }
    m_connection.ConnectionMode = ConnectionMode::PlayAlone;
}

void LoginFlow::openWebSite()
{
    (void)ShellOpenLink(m_services.shell, m_addresses.webSite);
}

void LoginFlow::openGameSite()
{
    (void)ShellOpenLink(m_services.shell, m_addresses.gameSite);
}

std::optional<QString> LoginFlow::savedPasswordFor(const QString& loginText, const QString& numberText) const
{
    // Trimmed, so a login typed with surrounding blanks reads the same section as without them.
    const QString login = loginText.trimmed();
    if (login.isEmpty()) {
        return std::nullopt;
    }
    const QString stored = readText(m_services.store, profileSettingsSection(login), "mdp");
    if (stored.isEmpty()) {
        return std::nullopt;
    }
    // The number is trimmed too, as it goes into the deciphering. Each failing step gives nothing:
    // an empty login, nothing stored, or an empty deciphered text.
    const QString clear = decipherProfilePassword(stored, login, numberText.trimmed());
    if (clear.isEmpty()) {
        return std::nullopt;
    }
    return clear;
}

void LoginFlow::closeByUser(const LoginEntries& boxes)
{
    // Cancelling first makes every later answer empty and closed() true, so the interrupted step
    // stops without a message; the save then runs as on a mode click.
    m_services.fetcher.cancel();
    (void)SaveLogin(boxes);
}

QString LoginFlow::windowTitle(const QString& programVersion, const QString& configVersion)
{
    return QStringLiteral("Index Pitboard2010 v") + programVersion + QStringLiteral(" - ") + configVersion;
}

} // namespace pb
