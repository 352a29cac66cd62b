#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "app/LoginState.h"

namespace pb {

class MessageTexts;
class PageFetcher;
class Prompter;
class Waiter;

// The lists of "inscription_liste.asp": free account numbers and nationalities.
struct SignUpLists
{
    QStringList numbers;
    QStringList nationalities;
};

// Two rows separated by "|", each item followed by "§"; text after a row's last "§" is not an
// item. Nothing when the answer is empty or has no second row.
std::optional<SignUpLists> parseSignUpLists(const QString& answer);

// What the driver typed into the sign-up window.
struct SignUpEntries
{
    QString number;
    QString login;
    QString password;
    QString passwordAgain;
    QString email;
    QString nationality;
    bool nationalityChosen = false; // false while "-- Choice --" is selected
    QString sex;
};

// The checked values, trimmed, as they are sent and as the login window receives them.
struct SignUpValues
{
    QString number;
    QString login;
    QString password;
    QString email;
    QString nationality;
    QString sex;
};

inline constexpr const char* kSignUpNamePattern = "^[a-zA-Z0-9\\s-_.]+$";
inline constexpr const char* kSignUpEmailPattern = "^[a-z0-9._-]+@[a-z0-9.-]{2,}[.][a-z]{2,3}$";

// Checks the entries in order and shows the message of the first that fails.
std::optional<SignUpValues> validateSignUp(const SignUpEntries& entries, Prompter& prompter,
                                           const MessageTexts& messages);

enum class SignUpAnswer
{
    Ok,
    NumberReserved,
    SamePc,
    LoginUsed,
    EmailUsed,
    Error,
};

// The whole answer compared exactly: "ok", "numero", "idem", "pseudo", "email"; anything else
// (an empty answer too) is an error.
SignUpAnswer classifySignUpAnswer(const QString& answer);

// The account was made ("ok") or waits for an administrator ("idem").
inline bool signUpSucceeded(SignUpAnswer answer)
{
    return answer == SignUpAnswer::Ok || answer == SignUpAnswer::SamePc;
}

// The sign-up window's talk with the live server.
class SignUpFlow
{
public:
    SignUpFlow(PageFetcher& fetcher, Prompter& prompter, Waiter& waiter, ConnectionState& connection,
               QString liveSite, QString fixedServer, std::function<QString()> machineId);

    // Finds the live server (the sign-up's own rules: 5-second requests, silent failures) and
    // loads the lists. Nothing when they could not be loaded; the caller then says so.
    std::optional<SignUpLists> loadLists();

    // Sends the values and tells the driver what the server answered.
    SignUpAnswer send(const SignUpValues& values, const MessageTexts& messages);

    // The window goes: a running request ends, and nothing further is asked or told.
    void cancel();

private:
    void findLiveServer();

    PageFetcher& m_fetcher;
    Prompter& m_prompter;
    Waiter& m_waiter;
    ConnectionState& m_connection;
    QString m_liveSite;
    QString m_fixedServer;
    std::function<QString()> m_machineId;
    QString m_publicCandidate;
};

inline constexpr const char* kSignUpListErrorText = "Error connection Server, Try again !";

} // namespace pb
