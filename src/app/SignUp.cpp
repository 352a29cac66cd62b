/*
 * Checks the sign-up window's entries and carries its two exchanges with the live server:
 * loadLists finds the server and reads the account-number and nationality lists, and send submits
 * the checked values and shows the message that fits the answer. The free functions parse and
 * classify the server's answers, so they work without a connection. SignUpFlow writes the chosen
 * server into the shared ConnectionState, so loadLists has to run before send, which reads
 * ServerBaseUrl from it. After cancel, send returns Error and shows nothing.
 */
#include "app/SignUp.h"

#include <chrono>

#include "app/LiveServerDiscovery.h"
#include "app/PageFetcher.h"
#include "core/Messages.h"
#include "core/PatternValidation.h"
#include "core/Prompter.h"
#include "core/Waiter.h"

namespace pb {
namespace {

// Each list item ends with this character, so a row "12§15§" holds two items.
const QChar kItemEnd(0x00A7); // "§"

// Every item of a row that is closed by "§".
QStringList closedItems(const QString& row)
{
    // A row ending in "§" splits into one empty piece more than it has items: "12§15§" gives "12",
    // "15", "" and the "" is dropped. A row with no "§" at all, an empty row too, gives one piece,
    // which is removed, so it yields no items.
    QStringList items = row.split(kItemEnd);
    items.removeLast(); // the text after the last "§" is not an item
    return items;
}

// Shows the text with the critical icon; used by the checks whose text has no message key.
void critical(Prompter& prompter, const QString& text)
{
    prompter.tell(text, {}, PromptIcon::Critical);
}

} // namespace

std::optional<SignUpLists> parseSignUpLists(const QString& answer)
{
    // Rows after the second are ignored: "a§|b§|c" gives numbers ["a"] and nationalities ["b"].
    const QStringList rows = answer.split(QLatin1Char('|'));
    if (answer.isEmpty() || rows.size() < 2) {
        return std::nullopt;
    }
    return SignUpLists{closedItems(rows[0]), closedItems(rows[1])};
}

std::optional<SignUpValues> validateSignUp(const SignUpEntries& entries, Prompter& prompter,
                                           const MessageTexts& messages)
{
    // The login and the password are held to the same character pattern.
    const QString namePattern = QString::fromLatin1(kSignUpNamePattern);
    // The checks run on trimmed values: "  a " is one character long and fails here.
    const QString login = entries.login.trimmed();
    if (login.size() < 2) {
        critical(prompter, QStringLiteral("Please enter correct Login name !"));
        return std::nullopt;
    }
    if (!ValidatePattern(
            prompter, namePattern, login,
            messages.GetMessageText(QStringLiteral("M8"),
                                    QStringLiteral("The name contains not valid characters !")))) {
        return std::nullopt;
    }
    const QString password = entries.password.trimmed();
    if (password.size() < 2) {
        critical(prompter, QStringLiteral("Please enter correct Password !"));
        return std::nullopt;
    }
    // The confirmation compares the untrimmed texts, so "abc " and "abc" differ here while the
    // password that is sent is "abc".
    if (entries.password != entries.passwordAgain) {
        prompter.tell(QStringLiteral("The confirmation of Password is not valid !"));
        return std::nullopt;
    }
    if (!ValidatePattern(
            prompter, namePattern, password,
            messages.GetMessageText(QStringLiteral("M11"),
                                    QStringLiteral("The password contains not valid characters !")))) {
        return std::nullopt;
    }
    const QString email = entries.email.trimmed();
    // The email has no length check of its own: an empty one fails the pattern, which needs at
    // least one character before "@".
    if (!ValidatePattern(
            prompter, QString::fromLatin1(kSignUpEmailPattern), email,
            messages.GetMessageText(QStringLiteral("M44"),
                                    QStringLiteral("Please enter an email validates this in order to "
                                                   "be able to turn over you your confirmation of "
                                                   "engagement !")))) {
        return std::nullopt;
    }
    if (!entries.nationalityChosen) {
        critical(prompter, QStringLiteral("Select your nationality !!!"));
        return std::nullopt;
    }
    // The number, nationality and sex are passed on as the window holds them, untrimmed.
    return SignUpValues{entries.number, login, password, email, entries.nationality, entries.sex};
}

SignUpAnswer classifySignUpAnswer(const QString& answer)
{
    if (answer == QLatin1String("ok")) {
        return SignUpAnswer::Ok;
    }
    if (answer == QLatin1String("numero")) {
        return SignUpAnswer::NumberReserved;
    }
    if (answer == QLatin1String("idem")) {
        return SignUpAnswer::SamePc;
    }
    if (answer == QLatin1String("pseudo")) {
        return SignUpAnswer::LoginUsed;
    }
    if (answer == QLatin1String("email")) {
        return SignUpAnswer::EmailUsed;
    }
    return SignUpAnswer::Error;
}

SignUpFlow::SignUpFlow(PageFetcher& fetcher, Prompter& prompter, Waiter& waiter, ConnectionState& connection,
                       QString liveSite, QString fixedServer, std::function<QString()> machineId)
    : m_fetcher(fetcher), m_prompter(prompter), m_waiter(waiter), m_connection(connection),
      m_liveSite(std::move(liveSite)), m_fixedServer(std::move(fixedServer)),
      m_machineId(std::move(machineId))
{}

// Public mode is kept as it is; every other mode, play alone included, searches as Championship.
void SignUpFlow::findLiveServer()
{
    // Play alone looks for the championship server.
    const ConnectionMode mode = m_connection.ConnectionMode == ConnectionMode::Public
                                    ? ConnectionMode::Public
                                    : ConnectionMode::Championship;
    const LiveServerFind find = pb::findLiveServer(m_fetcher, m_liveSite, m_fixedServer, mode, {5, 5, 5});
    // A find from the live site always becomes the server base; a pointer find does so only in
    // championship mode, and in public mode is kept in m_publicCandidate while ServerBaseUrl stays
    // as it was. Any other source changes neither, so the list request goes to the earlier base.
    if (find.source == LiveServerSource::LiveSite ||
        (find.source == LiveServerSource::Pointer && mode == ConnectionMode::Championship)) {
        m_connection.ServerBaseUrl = find.base;
    } else if (find.source == LiveServerSource::Pointer) {
        m_publicCandidate = find.base;
    }
}

std::optional<SignUpLists> SignUpFlow::loadLists()
{
    findLiveServer();
    // Pending events are processed, then a one-second pause passes through the Waiter before the
    // list request.
    m_waiter.processEvents();
    m_waiter.sleep(std::chrono::milliseconds(1000));
    // Whatever the fetcher returns goes to the parser: an empty answer, also after a cancel, gives
    // no lists.
    const QString answer = m_fetcher.getPage(
        m_connection.ServerBaseUrl, QStringLiteral("inscription_liste.asp"), {}, 10, AnswerSize::Page);
    return parseSignUpLists(answer);
}

SignUpAnswer SignUpFlow::send(const SignUpValues& values, const MessageTexts& messages)
{
    // Without a machineId callback, infoPC is sent empty.
    const QueryItems query{{QStringLiteral("numero"), values.number},
                           {QStringLiteral("pseudo"), values.login},
                           {QStringLiteral("mdp"), values.password},
                           {QStringLiteral("nationalite"), values.nationality},
                           {QStringLiteral("sexe"), values.sex},
                           {QStringLiteral("email"), values.email},
                           {QStringLiteral("infoPC"), m_machineId ? m_machineId() : QString()}};
    // The answer is compared as a whole, so an empty answer or any extra text counts as Error.
    const SignUpAnswer answer = classifySignUpAnswer(m_fetcher.getPage(
        m_connection.ServerBaseUrl, QStringLiteral("inscription_valid.asp"), query, 5, AnswerSize::Page));
    // A cancel during the request means the window is gone: no message is shown, and Error is
    // returned whatever the server said.
    if (m_fetcher.cancelled()) {
        return SignUpAnswer::Error;
    }
    const QString crlf = QStringLiteral("\r\n");
    switch (answer) {
    case SignUpAnswer::Ok:
        m_prompter.tell(
            messages.GetMessageText(QStringLiteral("M39"),
                                    QStringLiteral("To validate your inscription, please click the "
                                                   "link supplied in our email of confirmation.")),
            {}, PromptIcon::Information);
        break;
    // This answer has no message key: the French and the English text are shown together, two line
    // breaks apart.
    case SignUpAnswer::NumberReserved:
        m_prompter.tell(
            QStringLiteral("Erreur: ce num\u00e9ro est r\u00e9serv\u00e9, veuillez indiquer vos "
                           "identifiants (pseudo et mot de passe) correspondants au num\u00e9ro "
                           "choisi !") +
                crlf + crlf +
                QStringLiteral("Error: This number is reserved, please enter your login (username and "
                               "password) corresponding to the chosen number !"),
            {}, PromptIcon::Critical);
        break;
    // The default text here is two lines joined by a line break; signUpSucceeded counts this
    // answer as a success although the driver is warned.
    case SignUpAnswer::SamePc:
        m_prompter.tell(
            messages.GetMessageText(QStringLiteral("M40"),
                                    QStringLiteral("Another driver uses your PC, an administrator will "
                                                   "validate your registration after control!") +
                                        crlf + QStringLiteral("You will receive an email of confirmation!")),
            {}, PromptIcon::Exclamation);
        break;
    case SignUpAnswer::LoginUsed:
        m_prompter.tell(
            messages.GetMessageText(QStringLiteral("M41"),
                                    QStringLiteral("This login is already used, want to choose another "
                                                   "of them !")),
            {}, PromptIcon::Critical);
        break;
    case SignUpAnswer::EmailUsed:
        m_prompter.tell(
            messages.GetMessageText(QStringLiteral("M42"),
                                    QStringLiteral("This email is already used, want to choose another "
                                                   "of them !")),
            {}, PromptIcon::Critical);
        break;
    case SignUpAnswer::Error:
        m_prompter.tell(messages.GetMessageText(QStringLiteral("M43"), QStringLiteral("Inscription Error !")),
                        {}, PromptIcon::Critical);
        break;
    }
    // The caller decides from this value, through signUpSucceeded, whether the sign-up worked.
    return answer;
}

void SignUpFlow::cancel()
{
    m_fetcher.cancel();
}

} // namespace pb
