/*
 * Checks that closing the login window while a request is out, or just after an answer came in,
 * ends the program without acting on that request. A fake transfer serves fixed answers per
 * address and logs each request. It can hold one address back, running window events until the
 * request is cancelled or five seconds pass. A zero-delay timer queued at that point closes the
 * window from inside the wait, as a driver's click would. The fixture builds a self-deleting login
 * window on the real transfer fetcher, and each case rebuilds it by calling TearDown and SetUp.
 * Counters record whether the main window opened and whether the program was released and asked to
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/ProfileSettings.h"
#include "app/TransferPageFetcher.h"
#include "app/ui/IndexForm.h"
#include "app/ui/InscriptionForm.h"
#include "app/ui/SoftwareUpdateForm.h"
#include "core/Waiter.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeShellOpener.h"

namespace pb {
namespace {

const QString kFixed = QStringLiteral("http://fixed.test/");
const QString kLive = QStringLiteral("http://live.test/");
const QString kSite = QStringLiteral("http://site.test/");
// It is used only when a case writes it into the profile's LiveSite setting.
const QString kOwn = QStringLiteral("http://own.test/"); // a profile's own live server

// The association's servers as every window of the login meets them: an answer per address (its
// query left out), in a log of every request that went out. One address is held back: its request
// stays on the wire, with window events running as during a real transfer's wait, until the
// request is cancelled; meanwhile the test's action runs, as a close box clicked at that moment.
struct HeldBackServer
{
    // Keyed by the address with its query cut off, so one answer serves a request whatever its
    // parameters.
    std::map<QString, QString> answers;
    // Every request is logged before it is answered, held back or failed, so the last entry shows
    // whether anything went out after the close.
    std::vector<QString> log;
    // A request whose address equals this is the one held back or, with heldAnswers, the one
    // answered just before the action.
    QString held;
    // Run from a zero-delay timer, so it fires inside the event processing of the request, not
    // before the request starts.
    std::function<void()> whileHeld;
    // The held request is answered all the same: the action comes just after the answer did.
    bool heldAnswers = false;
    // Set from the wait result: true only when cancel came before the five-second limit.
    bool heldCancelled = false;
};

class HeldBackTransfer final : public HttpTransfer
{
public:
    explicit HeldBackTransfer(HeldBackServer& server) : m_server(server) {}

    Result<QByteArray> get(const HttpUrl& url, std::chrono::milliseconds, AnswerSize) override
    {
        const QString address = url.toString().section(QLatin1Char('?'), 0, 0);
        m_server.log.push_back(address);
        const bool held = address == m_server.held;
        if (held) {
            // Queued for the next round of event processing, which happens inside waitUntil below
            // or inside processEvents further down.
            QTimer::singleShot(0, m_server.whileHeld);
        }
        if (held && !m_server.heldAnswers) {
            // Marked on the wire so that isBusy reports true and cancel takes effect while the
            // wait runs. The flag is reset because one transfer may serve several requests.
            m_onWire = true;
            m_cancelled = false;
            m_server.heldCancelled =
                defaultWaiter().waitUntil([this] { return m_cancelled; }, std::chrono::seconds(5));
            m_onWire = false;
            // A cancelled request and one that ran out the five seconds fail with different codes,
            // so the caller's handling of either can be seen.
            return Status::failure(m_cancelled ? HttpCancelled : HttpTimeout, QStringLiteral("held back"));
        }
        // Events are run before answering, so with heldAnswers the queued action has already
        // closed the window by the time the answer is returned.
        defaultWaiter().processEvents();
        const auto found = m_server.answers.find(address);
        if (found == m_server.answers.end()) {
            // An address with no answer fails like an unreachable server.
            return Status::failure(HttpNetworkError, QStringLiteral("no such server"));
        }
        return found->second.toLatin1();
    }
    Status post(const HttpUrl&, const QByteArray&, std::chrono::milliseconds) override
    {
        // Every post fails, so a post from a login window would show up as an error.
        return Status::failure(HttpBadUrl, QStringLiteral("the login windows post nothing"));
    }
    bool isBusy() const override { return m_onWire; }
    // A cancel while nothing is on the wire leaves the flag false, so it cannot cancel a later
    // request.
    void cancel() override { m_cancelled = m_onWire; }
    // Runs one round of events, then reports whether the held request has finished.
    bool waitIdle() override
    {
        defaultWaiter().processEvents();
        return !m_onWire;
    }

private:
    HeldBackServer& m_server;
    bool m_onWire = false;
    bool m_cancelled = false;
};

// Runs window events as the program's waiter does; only its pauses are short.
class QuickPauseWaiter final : public Waiter
{
public:
    std::int64_t nowMs() const override { return defaultWaiter().nowMs(); }
    void processEvents() override { defaultWaiter().processEvents(); }
    void sleep(std::chrono::milliseconds duration) override
    {
        // Each pause is capped at 20 ms, so a one-second pause in the flows costs 20 ms here while
        // events still run.
        defaultWaiter().sleep(std::min(duration, std::chrono::milliseconds(20)));
    }
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) override
    {
        return defaultWaiter().waitUntil(condition, timeout);
    }
};

// The login window as the program builds it: it deletes itself when it closes.
struct LoginCloseFixture : ::testing::Test
{
    // The fixture object lives through the loop of each test, so every piece of shared state is
    // reset here before a new window is built.
    void SetUp() override
    {
        const QString section = QString(QChar(0x00A7));
        server = HeldBackServer{};
        prompter.clear();
        mainWindowOpened = released = ended = 0;
        // The fixed server's notice says 0.6 and the web site's says 0.7. The newer-version cases
        // replace the fixed one with 0.7.
        server.answers = {
            {kFixed + "live_serverx.txt", kLive},
            {kFixed + "live_publicx.txt", kLive},
            {kLive + "connexion_site.asp", QStringLiteral("ok")},
            {kFixed + "update.txt", QStringLiteral("0.6|Six|http://site.test/dl")},
            {kSite + "update.txt", QStringLiteral("0.7|Seven|http://site.test/dl")},
            {kLive + "login_live.asp", QStringLiteral("ok")},
            {kLive + "public_login_live.asp", QStringLiteral("ok")},
            {kLive + "inscription_liste.asp", "501" + section + "|France" + section},
            {kLive + "inscription_valid.asp", QStringLiteral("ok")},
        };
        ServerAddresses addresses;
        addresses.fixedServer = kFixed;
        addresses.webSite = kSite;
        addresses.defaultPassword = QStringLiteral("VKpolind7263");
        settings.ProfileName = QStringLiteral("Demo Driver");
        LoginServices services{store, prompter, waiter, shell, settings, connection, addresses};
        // Every fetcher a window makes wraps a new transfer on the same server, so the index,
        // sign-up and notice windows share one log and one held address.
        services.makeFetcher = [this] {
            return makeTransferPageFetcher(std::make_unique<HeldBackTransfer>(server));
        };
        services.machineId = [] { return QStringLiteral("ID"); };
        services.openMainWindow = [this] { ++mainWindowOpened; };
        services.releaseInstance = [this] { ++released; };
        services.endProgram = [this] { ++ended; };
        index = new IndexForm(services);
        // With this attribute, a close only posts the window's deletion, and the deletion happens
        // when DeferredDelete events are sent.
        index->setAttribute(Qt::WA_DeleteOnClose);
        index->load(QStringLiteral("pitboard2010"));
        // The login fields are found by object name, so renaming a control in the form breaks
        // these tests.
        index->findChild<QLineEdit*>(QStringLiteral("txtNumero"))->setText(QStringLiteral("1001"));
        index->findChild<QLineEdit*>(QStringLiteral("txtPseudo"))->setText(QStringLiteral("Demo Driver"));
        index->findChild<QLineEdit*>(QStringLiteral("txtMdp2"))->setText(QStringLiteral("demo pass"));
        index->show();
    }

    void TearDown() override
    {
        // Sends the deletion posted by a close first, so the QPointer is null and the delete below
        // does nothing if the window is already gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete index.data();
    }

    void click(QWidget* window, const char* name)
    {
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
        // The assert only leaves this helper, so the calling test goes on after a missing button.
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // Registration, the lists loaded, the entries typed and sent.
    void signUp()
    {
        click(index, "cmdInscription");
        InscriptionForm* form = index->signUpWindow();
        ASSERT_NE(form, nullptr);
        form->findChild<QLineEdit*>(QStringLiteral("txtInsPseudo"))->setText(QStringLiteral("New One"));
        form->findChild<QLineEdit*>(QStringLiteral("txtInsMdp1"))->setText(QStringLiteral("secret"));
        form->findChild<QLineEdit*>(QStringLiteral("txtInsMdp2"))->setText(QStringLiteral("secret"));
        form->findChild<QLineEdit*>(QStringLiteral("txtEmail"))->setText(QStringLiteral("new@example.org"));
        // Index 1 is chosen in the nationality list loaded from the served answer, whose only
        // nationality is France.
        form->findChild<QComboBox*>(QStringLiteral("cmbNationality"))->setCurrentIndex(1);
        click(form, "cmdValid");
    }

    HeldBackServer server;
    testkit::FakeSettingsStore store;
    testkit::FakePrompter prompter;
    testkit::FakeShellOpener shell;
    QuickPauseWaiter waiter;
    ProfileSettings settings;
    ConnectionState connection;
    // Becomes null once the window deletes itself, which is what the tests check after a close.
    QPointer<IndexForm> index;
    int mainWindowOpened = 0;
    int released = 0;
    int ended = 0;
};

// The driver closes the login window while one of its requests, or one of the sign-up window's,
// the version notice's or the web profile's, waits for the server: that request ends, no further
// one goes out, nothing more is said or opened, the program is asked to end, and every window goes
// once the waits inside it are over.
TEST_F(LoginCloseFixture, ClosingTheLoginWindowDuringAnyRequestEndsTheProgram)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        QString held;
        bool newerVersion = false;
        bool ownLiveServer = false;
    };
    // Makes an action that clicks the named button of the login window.
    const auto mode = [this](const char* button) { return [this, button] { click(index, button); }; };
    const Case cases[] = {
        {"own live server", mode("cmdRBR(2)"), kOwn + "connexion_site.asp", false, true},
        {"championship pointer", mode("cmdRBR(2)"), kFixed + "live_serverx.txt"},
        {"championship server check", mode("cmdRBR(2)"), kLive + "connexion_site.asp"},
        {"version check", mode("cmdRBR(2)"), kFixed + "update.txt"},
        {"championship login", mode("cmdRBR(2)"), kLive + "login_live.asp"},
        {"public pointer", mode("cmdRBR(1)"), kFixed + "live_publicx.txt"},
        {"public login", mode("cmdRBR(1)"), kLive + "public_login_live.asp"},
        {"version notice", mode("cmdRBR(2)"), kSite + "update.txt", true},
        {"sign-up pointer", mode("cmdInscription"), kFixed + "live_serverx.txt"},
        {"sign-up server check", mode("cmdInscription"), kLive + "connexion_site.asp"},
        {"sign-up lists", mode("cmdInscription"), kLive + "inscription_liste.asp"},
        {"sign-up sent", [this] { signUp(); }, kLive + "inscription_valid.asp"},
        {"web profile own live server", mode("cmdProfile"), kOwn + "connexion_site.asp", false, true},
        {"web profile pointer", mode("cmdProfile"), kFixed + "live_serverx.txt"},
        {"web profile server check", mode("cmdProfile"), kLive + "connexion_site.asp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh login window and a fresh server, with nothing left over from the
        // case before.
        TearDown();
        SetUp();
        if (c.newerVersion) {
            server.answers[kFixed + "update.txt"] = QStringLiteral("0.7|Seven|http://site.test/dl");
        }
        // The own-server cases point the profile's LiveSite setting at kOwn, so the first request
        // goes there and not to the fixed server.
        store.set("Pitboard2010", "Demo Driver Settings", "LiveSite",
                  c.ownLiveServer ? kOwn.toStdString() : std::string());
        server.held = c.held;
        std::size_t promptsBeforeClose = 0;
        QPointer<QWidget> signUpWindow;
        QPointer<QWidget> notice;
        // The prompt count and the sign-up and notice windows are taken before the close, because
        // those windows may be deleted afterwards.
        server.whileHeld = [&] {
            promptsBeforeClose = prompter.prompts().size();
            signUpWindow = index->signUpWindow();
            notice = index->versionNotice();
            index->close();
        };
        c.act();

        EXPECT_TRUE(server.heldCancelled) << "the request held back was not cancelled";
        ASSERT_FALSE(server.log.empty());
        // The held address must be the last request and must appear only once, so no retry or
        // later request followed the close.
        EXPECT_EQ(server.log.back(), c.held) << "a request went out after the close";
        EXPECT_EQ(std::count(server.log.begin(), server.log.end(), c.held), 1);
        EXPECT_EQ(prompter.prompts().size(), promptsBeforeClose);
        EXPECT_EQ(mainWindowOpened, 0);
        EXPECT_TRUE(shell.opened().empty());
        // The program is released and asked to end exactly once, even though the close came from
        // inside a wait.
        EXPECT_EQ(released, 1);
        EXPECT_EQ(ended, 1);
        // Only after the posted deletions are sent are the login, sign-up and notice windows
        // expected to be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(index.isNull());
        EXPECT_TRUE(signUpWindow.isNull());
        EXPECT_TRUE(notice.isNull());
    }
}

// The driver closes the login window just as an answer came in: the program ends without acting
// on it (no main window, no question, no page opened, no account copied).
TEST_F(LoginCloseFixture, ClosingJustAfterAnAnswerActsOnNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        QString answered;
    };
    const Case cases[] = {
        {"login accepted", [this] { click(index, "cmdRBR(2)"); }, kLive + "login_live.asp"},
        {"newer version",
         [this] {
             server.answers[kFixed + "update.txt"] = QStringLiteral("0.7|Seven|http://site.test/dl");
             click(index, "cmdRBR(2)");
         },
         kFixed + "update.txt"},
        {"web profile server found", [this] { click(index, "cmdProfile"); }, kLive + "connexion_site.asp"},
        {"sign-up accepted", [this] { signUp(); }, kLive + "inscription_valid.asp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        server.held = c.answered;
        // The held request gets its answer, but the window is closed while events run just before
        // the answer is returned.
        server.heldAnswers = true;
        server.whileHeld = [this] { index->close(); };
        c.act();
        EXPECT_EQ(server.log.back(), c.answered);
        EXPECT_EQ(mainWindowOpened, 0);
        EXPECT_TRUE(prompter.prompts().empty());
        EXPECT_TRUE(shell.opened().empty());
        // The window still exists here, since its deletion is only posted until the DeferredDelete
        // events are sent.
        ASSERT_FALSE(index.isNull());
        // After an accepted sign-up the login field must still hold the name set up in SetUp, so
        // the new account was not copied into it.
        EXPECT_EQ(index->findChild<QLineEdit*>(QStringLiteral("txtPseudo"))->text(), "Demo Driver");
        EXPECT_EQ(ended, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(index.isNull());
    }
}

} // namespace
} // namespace pb
