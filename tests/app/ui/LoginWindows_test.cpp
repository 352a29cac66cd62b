/*
 * Drives the login window end to end against a local server process that answers each page from a
 * scenario text, and checks which pages it asks for, the query it sends, the prompts the fake
 * prompter records and the callbacks it fires. Each fixture test calls start() with extra scenario
 * lines, which launches the server, wires the login services to the fixture's fakes and counters,
 * then loads and shows the window. Tests then fill fields and click buttons by object name. Loops
 * over cases stop the server first, since start() launches it again and replaces the window. The
 * version notice, the sign-up window, the splash mask and captions read from a language file are
 * covered the same way.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "app/ProfileSettings.h"
#include "app/TransferPageFetcher.h"
#include "app/ui/IndexForm.h"
#include "app/ui/InscriptionForm.h"
#include "app/ui/SoftwareUpdateForm.h"
#include "app/ui/SplashWindow.h"
#include "core/Waiter.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeShellOpener.h"
#include "server/StandinServerProcess.h"
#include "support/MouseClick.h"
#include "support/ShownAsWritten.h"

namespace pb {
namespace {

using testfixture::clickOn;

// If the file can't be opened the expectation fails and readAll() on the closed file gives an
// empty scenario, so the test goes on against the server's defaults.
QString baseScenario()
{
    // The scenario sits with the logic tests' data, one folder up from this program's own.
    QFile file(QDir::cleanPath(QStringLiteral(PB_TEST_DATA_DIR "/../../data/login.scn")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// The login window against a stand-in server started with the base scenario plus extra lines.
struct LoginWindowFixture : ::testing::Test
{
    // The extra lines follow the base scenario, so sections they add or repeat change the answers,
    // as the refusal and sign-up cases rely on. An empty fixedServer points the window at the
    // local server; a test can pass an address where nothing listens instead.
    void start(const QString& extra = {}, const QString& fixedServer = {})
    {
        ASSERT_TRUE(server.start(baseScenario() + QLatin1Char('\n') + extra));
        ServerAddresses addresses;
        addresses.fixedServer = fixedServer.isEmpty() ? server.baseUrl() : fixedServer;
        addresses.webSite = addresses.fixedServer;
        addresses.gameSite = QStringLiteral("http://game.test/");
        addresses.developerExeName = QStringLiteral("Pitboard2010_1");
        addresses.defaultPassword = QStringLiteral("VKpolind7263");
        settings.ProfileName = QStringLiteral("Demo Driver");
        LoginServices services{store, prompter, defaultWaiter(), shell, settings, connection, addresses};
        // Every fetcher the window asks for is a real page fetcher, so requests really reach the
        // local server and show up in server.requests().
        services.makeFetcher = [] { return makeTransferPageFetcher(defaultWaiter()); };
        services.machineId = [] { return QStringLiteral("0*1A|42|DISK|PC"); };
        services.initApplication = [] { return QStringLiteral("for 1.2"); };
        // Besides counting, this hides the login window through closeForMainWindow(), which is why
        // tests that reach the main window then find index not visible.
        services.openMainWindow = [this] {
            ++mainWindowOpened;
            index->closeForMainWindow();
        };
        services.releaseInstance = [this] { ++released; };
        services.endProgram = [this] { ++ended; };
        // Assigning a new window destroys the one an earlier loop iteration built.
        index = std::make_unique<IndexForm>(services);
        index->load(QStringLiteral("pitboard2010"));
        index->show();
    }

    // Looks a child up by object name and gives nullptr when none has that name; callers
    // dereference the result directly.
    template <typename T> T* child(const char* name) const
    {
        return index->findChild<T*>(QString::fromLatin1(name));
    }

    void type(const QString& number, const QString& login, const QString& password)
    {
        child<QLineEdit>("txtNumero")->setText(number);
        child<QLineEdit>("txtPseudo")->setText(login);
        child<QLineEdit>("txtMdp2")->setText(password);
    }

    void click(const char* name) { clickOn(child<QPushButton>(name)); }

    // Page names in the order the server received them, used to check both which pages were
    // requested and in what order.
    std::vector<std::string> pages() const
    {
        std::vector<std::string> names;
        for (const auto& r : server.requests()) {
            names.push_back(r.page);
        }
        return names;
    }

    std::vector<QString> prompts() const
    {
        std::vector<QString> texts;
        for (const auto& p : prompter.prompts()) {
            texts.push_back(p.text);
        }
        return texts;
    }

    standin::StandinServerProcess server;
    testkit::FakeSettingsStore store;
    testkit::FakePrompter prompter;
    testkit::FakeShellOpener shell;
    ProfileSettings settings;
    ConnectionState connection;
    std::unique_ptr<IndexForm> index;
    int mainWindowOpened = 0;
    int released = 0;
    int ended = 0;
};

// The title joins the program's own version with the text initApplication returns; the password
// field must hide what is typed.
TEST_F(LoginWindowFixture, WindowShowsTheLastProfileUnderItsTitle)
{
    settings.AccountNumber = QStringLiteral("1001");
    store.set("Pitboard2010", "LastProfil", "Profil", "Demo Driver");
    start();
    EXPECT_EQ(index->windowTitle(), "Index Pitboard2010 v0.6 - for 1.2");
    EXPECT_EQ(child<QLineEdit>("txtMdp2")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QPushButton>("cmdRBR(2)")->text(), "Championships");
}

// An empty login is replaced by "guest", nothing reaches the server, the login window hides and
// endProgram is not called.
TEST_F(LoginWindowFixture, PlayAloneSendsNothingAndOpensTheMainWindow)
{
    start();
    type({}, {}, {});
    click("cmdRBR(0)");
    EXPECT_EQ(mainWindowOpened, 1);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(child<QLineEdit>("txtPseudo")->text(), "guest");
    EXPECT_FALSE(index->isVisible());
    EXPECT_EQ(ended, 0);
}

// Each case names the mode button, the pages expected in order and the query of the last request.
// The public case expects the password with one encoded space added at its end and an empty rallye
// field, so "demo pass" goes out as demo%20pass%20.
TEST_F(LoginWindowFixture, OnlineModesLogInOnTheServerFoundByThePointerFiles)
{
    struct Case
    {
        const char* button;
        std::vector<std::string> pages;
        std::string query;
    };
    const Case cases[] = {
        {"cmdRBR(2)",
         {"live_serverx.txt", "connexion_site.asp", "update.txt", "login_live.asp"},
         "numero=1001&pseudo=Demo%20Driver&mdp=demo%20pass&infoPC=0*1A%7C42%7CDISK%7CPC"},
        {"cmdRBR(1)",
         {"live_publicx.txt", "connexion_site.asp", "update.txt", "public_login_live.asp"},
         "numero=1001&pseudo=Demo%20Driver&mdp=demo%20pass%20&rallye=&infoPC=0*1A%7C42%7CDISK%7CPC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Restarting the server gives each case its own request log, so pages() holds only this
        // case's requests.
        server.stop();
        start();
        type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("demo pass"));
        click(c.button);
        EXPECT_EQ(mainWindowOpened, 1);
        // The counter is a fixture member shared by all cases, so it is reset after each check.
        mainWindowOpened = 0;
        EXPECT_TRUE(prompter.prompts().empty());
        EXPECT_EQ(pages(), c.pages);
        const std::string query = server.requests().back().query();
        // Every value reaches the server encoded; the identity's "|" included.
        EXPECT_EQ(query, c.query) << query;
        EXPECT_EQ(connection.ServerBaseUrl, server.baseUrl());
    }
}

// The first case keeps the base scenario and sends the password "wrong"; every other case changes
// the login page's answer and sends the right password, so only that answer can cause the refusal.
TEST_F(LoginWindowFixture, AnythingButExactlyOkRefusesTheLogin)
{
    struct Case
    {
        const char* name;
        QString scenario;
    };
    const Case cases[] = {
        {"wrong password", QString()},
        {"upper case", QStringLiteral("[answers]\nlogin_live.asp = OK\n")},
        {"trailing line break", QStringLiteral("[answers]\nlogin_live.asp = ok{cr}{lf}\n")},
        {"empty", QStringLiteral("[page login_live.asp]\nempty = yes\n")},
        {"error status", QStringLiteral("[page login_live.asp]\nstatus = 500\nanswer = ok\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.stop();
        prompter.clear();
        start(c.scenario);
        type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("wrong"));
        // Only cases with their own scenario retype the right password, so their refusal comes
        // from the changed answer alone.
        if (!c.scenario.isEmpty()) {
            child<QLineEdit>("txtMdp2")->setText(QStringLiteral("demo pass"));
        }
        click("cmdRBR(2)");
        EXPECT_EQ(mainWindowOpened, 0);
        EXPECT_EQ(prompts(), std::vector<QString>{QString::fromLatin1(kRefusedText)});
        // After a refusal both buttons are usable again, so the driver can try once more or sign
        // up.
        EXPECT_TRUE(child<QPushButton>("cmdRBR(2)")->isEnabled());
        EXPECT_TRUE(child<QPushButton>("cmdInscription")->isEnabled());
    }
}

// With no server answering, the driver is told there is no information and then that the login is
// refused, and the login page is never asked for.
TEST_F(LoginWindowFixture, NoServerAnsweringRefusesWithoutALoginRequest)
{
    // Nothing listens on port 1 of this machine.
    start({}, QStringLiteral("http://127.0.0.1:1/"));
    type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("demo pass"));
    click("cmdRBR(2)");
    EXPECT_EQ(mainWindowOpened, 0);
    EXPECT_EQ(prompts(), (std::vector<QString>{QString::fromLatin1(kNoInformationText),
                                               QString::fromLatin1(kRefusedText)}));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(connection.LiveServerFound);
}

// The update line holds version, title and link, and {base} becomes the server's base address, as
// the link check shows. The notice must appear although "0.10" sorts before "0.6" as text, so
// versions are compared by their parts as numbers; the login still goes on after the Yes answer.
TEST_F(LoginWindowFixture, NewerVersionOpensTheNoticeWithItsDownloadLink)
{
    start(QStringLiteral("[page update.txt]\nanswer = 0.10|Build ten|{base}download.html\n"));
    prompter.answerNext(PromptAnswer::Yes);
    type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("demo pass"));
    click("cmdRBR(2)");
    EXPECT_EQ(prompts(), std::vector<QString>{QString::fromLatin1(kNotUpToDateText)});
    EXPECT_EQ(mainWindowOpened, 1);

    SoftwareUpdateForm* notice = index->versionNotice();
    ASSERT_NE(notice, nullptr);
    // The notice outlives the login window that opened it.
    EXPECT_FALSE(index->isVisible());
    EXPECT_TRUE(notice->isVisible());
    auto* link = notice->findChild<QLabel*>(QStringLiteral("lblLink"));
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
              "Eyoda7698 Software Update Build ten");
    EXPECT_EQ(link->text(), server.baseUrl() + "download.html");
    // The guard turns null once the notice is deleted; a click on the link opens the address
    // through the shell and deletes the notice later, and sendPostedEvents runs that pending
    // deletion now.
    QPointer<SoftwareUpdateForm> guard(notice);
    clickOn(link);
    ASSERT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(shell.opened()[0], QUrl(server.baseUrl() + "download.html"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// Both attempts fail on the wrong password, but each one asks the version question again; the
// window must still hold one notice, not two.
TEST_F(LoginWindowFixture, NoticeAskedForAgainIsTheOneOnScreen)
{
    start(QStringLiteral("[page update.txt]\nanswer = 0.7|Seven|{base}dl\n"));
    type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("wrong"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompter.answerNext(PromptAnswer::Yes);
        click("cmdRBR(2)");
    }
    ASSERT_NE(index->versionNotice(), nullptr);
    EXPECT_EQ(index->versionNotice()->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
              "Eyoda7698 Software Update Seven");
    // Counts notices among the login window's children: a second request reuses or replaces the
    // first, it never adds a second one.
    EXPECT_EQ(index->findChildren<SoftwareUpdateForm*>().size(), 1);
}

// The web site's title text follows the notice's title as the characters sent, not as markup.
TEST_F(LoginWindowFixture, NoticeShowsItsTitleTextAsSent)
{
    // The title carries markup tags, which must reach the screen as literal characters.
    start(QStringLiteral("[page update.txt]\nanswer = 0.7|<b>x</b>|{base}dl\n"));
    type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("wrong"));
    prompter.answerNext(PromptAnswer::Yes);
    click("cmdRBR(2)");
    ASSERT_NE(index->versionNotice(), nullptr);
    testfixture::expectShownAsWritten(index->versionNotice()->findChild<QLabel*>(QStringLiteral("lblTitle")),
                                      QStringLiteral("Eyoda7698 Software Update <b>x</b>"));
}

// Whatever the web site sends in its line of at most 1 KiB, the notice stays within the screen: the
// title wraps, at its blanks and inside a word too long for a line, and shows whole above the link
// and Cancel; a link too long for the screen is cut at the window's edge; a short title keeps its
// one line.
TEST_F(LoginWindowFixture, NoticeStaysWithinTheScreenWhateverTheWebSiteSends)
{
    // "words" is a sentence repeated and cut to 920 characters, "one word" is 1000 digits with no
    // blank to break at, and "long link" is the short address plus 980 letters, so every line
    // stays under 1 KiB.
    struct Case
    {
        const char* name;
        QString title;
        QString link;
        bool oneLine;
    };
    const QString link = QStringLiteral("http://dl.test/");
    const Case cases[] = {
        {"short", QStringLiteral("Build ten"), link, true},
        {"words",
         QStringLiteral("Build ten mends the stage list and the times table. ").repeated(18).left(920), link,
         false},
        {"one word", QStringLiteral("0123456789").repeated(100), link, false},
        {"long link", QStringLiteral("Build ten"), link + QString(980, QLatin1Char('a')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.stop();
        start(QStringLiteral("[page update.txt]\nanswer = 0.7|%1|%2\n").arg(c.title, c.link));
        type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("wrong"));
        prompter.answerNext(PromptAnswer::Yes);
        click("cmdRBR(2)");
        SoftwareUpdateForm* notice = index->versionNotice();
        ASSERT_NE(notice, nullptr);
        // Lets the pending layout and resize events run so the geometry measured below is the
        // final one.
        QCoreApplication::processEvents();

        auto* title = notice->findChild<QLabel*>(QStringLiteral("lblTitle"));
        ASSERT_NE(title, nullptr);
        const QString written = QStringLiteral("Eyoda7698 Software Update ") + c.title;
        EXPECT_EQ(title->text(), written);
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("lblLink"))->text(), c.link);
        // The whole frame, borders included, must fit the width the screen leaves free.
        EXPECT_LE(notice->frameGeometry().width(), notice->screen()->availableGeometry().width());
        for (const char* name : {"lblTitle", "lblLink", "cmdCancel"}) {
            const QWidget* control = notice->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr);
            // Each control's rectangle must lie wholly inside the window, so no part of the title,
            // link or Cancel is cut off.
            EXPECT_TRUE(notice->rect().contains(control->geometry())) << name << " lies outside the window";
        }
        // Whole: no wrapping takes fewer lines than breaking anywhere.
        const QRect text = title->contentsRect();
        // The rectangle is 1 << 20 pixels tall, so the height it reports is never limited by the
        // rectangle and counts every wrapped line.
        const int needed =
            title->fontMetrics()
                .boundingRect(QRect(0, 0, text.width(), 1 << 20), Qt::TextWrapAnywhere, written)
                .height();
        EXPECT_GE(text.height(), needed);
        // Short titles must fit on one line at their full width, not wrap into a second line.
        if (c.oneLine) {
            EXPECT_GE(text.width(), title->fontMetrics().horizontalAdvance(written));
        }
    }
}

// Two fields are enough for the login's version check but not for the notice, which keeps its
// default link caption and a title with no text after the prefix.
TEST_F(LoginWindowFixture, NoticeWithTooFewFieldsKeepsItsLinkEmpty)
{
    start(QStringLiteral("[page update.txt]\nanswer = 0.7|Only two\n"));
    prompter.answerNext(PromptAnswer::Yes);
    type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("demo pass"));
    click("cmdRBR(2)");
    // The login's check reads the version alone; the notice window needs all three fields.
    ASSERT_NE(index->versionNotice(), nullptr);
    auto* link = index->versionNotice()->findChild<QLabel*>(QStringLiteral("lblLink"));
    EXPECT_EQ(link->text(), "Link");
    EXPECT_EQ(index->versionNotice()->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
              "Eyoda7698 Software Update");
    EXPECT_EQ(prompts().back(), "Connection server error");
    // Clearing first shows that the click on the empty link gives exactly one more error and opens
    // nothing.
    prompter.clear();
    clickOn(link);
    EXPECT_EQ(prompts(), std::vector<QString>{"Connection server error"});
    EXPECT_TRUE(shell.opened().empty());
}

// Closing stores the typed login as the last profile and the number under that profile's own
// settings section, then releases the instance and ends the program, each once.
TEST_F(LoginWindowFixture, ClosingTheWindowSavesTheLoginAndEndsTheProgram)
{
    start();
    type(QStringLiteral("77"), QStringLiteral("Eve"), QStringLiteral("pw"));
    index->close();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(store.get("Pitboard2010", "LastProfil", "Profil"), "Eve");
    EXPECT_EQ(store.get("Pitboard2010", "Eve Settings", "Numero"), "77");
}

// The sign-up window against the same server: the lists, the checks and the five answers.
TEST_F(LoginWindowFixture, SignUpAnswers)
{
    // Five cases are the answers the sign-up knows; the "Ok" case shows that any other spelling is
    // an error. Only "ok" and "idem" copy the new account into the login window and close the
    // sign-up window.
    struct Case
    {
        const char* name;
        QString scenario;
        QString login;
        QString email;
        QString messageStart;
        bool copied;
    };
    const Case cases[] = {
        {"ok",
         {},
         QStringLiteral("  New One "),
         QStringLiteral("new@example.org"),
         QStringLiteral("To validate your inscription"),
         true},
        {"idem", QStringLiteral("[answers]\ninscription_valid.asp = idem\n"), QStringLiteral("New One"),
         QStringLiteral("new@example.org"), QStringLiteral("Another driver uses your PC"), true},
        {"numero", QStringLiteral("[answers]\ninscription_valid.asp = numero\n"), QStringLiteral("New One"),
         QStringLiteral("new@example.org"), QStringLiteral("Erreur: ce num"), false},
        {"pseudo",
         {},
         QStringLiteral("demo driver"),
         QStringLiteral("new@example.org"),
         QStringLiteral("This login is already used"),
         false},
        {"email",
         {},
         QStringLiteral("New One"),
         QStringLiteral("DEMO@example.org"),
         QStringLiteral("This email is already used"),
         false},
        {"Ok", QStringLiteral("[answers]\ninscription_valid.asp = Ok\n"), QStringLiteral("New One"),
         QStringLiteral("new@example.org"), QStringLiteral("Inscription Error !"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.stop();
        prompter.clear();
        start(c.scenario);
        // The login window holds "guest" so the failing cases can show that nothing was copied
        // back.
        type(QStringLiteral("0"), QStringLiteral("guest"), QStringLiteral("x"));
        click("cmdInscription");
        QPointer<InscriptionForm> signUp = index->signUpWindow();
        ASSERT_FALSE(signUp.isNull());
        auto* numbers = signUp->findChild<QComboBox*>(QStringLiteral("cmbNumero"));
        auto* nationalities = signUp->findChild<QComboBox*>(QStringLiteral("cmbNationality"));
        // The lists come from the server: two numbers with 501 first, and a nationality list that
        // starts on its placeholder entry.
        EXPECT_EQ(numbers->count(), 2);
        EXPECT_EQ(numbers->currentText(), "501");
        EXPECT_EQ(nationalities->currentText(), "-- Choice --");
        signUp->findChild<QLineEdit*>(QStringLiteral("txtInsPseudo"))->setText(c.login);
        signUp->findChild<QLineEdit*>(QStringLiteral("txtInsMdp1"))->setText(QStringLiteral(" se cret "));
        signUp->findChild<QLineEdit*>(QStringLiteral("txtInsMdp2"))->setText(QStringLiteral(" se cret "));
        signUp->findChild<QLineEdit*>(QStringLiteral("txtEmail"))->setText(c.email);

        // Without a nationality nothing is sent.
        clickOn(signUp->findChild<QPushButton*>(QStringLiteral("cmdValid")));
        EXPECT_EQ(prompts(), std::vector<QString>{"Select your nationality !!!"});
        EXPECT_EQ(pages().back(), "inscription_liste.asp");

        prompter.clear();
        // Index 2 is the entry the later query check finds as nationalite=Belgium.
        nationalities->setCurrentIndex(2);
        clickOn(signUp->findChild<QPushButton*>(QStringLiteral("cmdValid")));
        ASSERT_EQ(prompter.prompts().size(), 1u);
        EXPECT_TRUE(prompter.prompts()[0].text.startsWith(c.messageStart))
            << prompter.prompts()[0].text.toStdString();
        EXPECT_EQ(pages().back(), "inscription_valid.asp");
        // A sign-up that succeeds deletes its window later; running the pending deletions lets the
        // QPointer show it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(signUp.isNull(), c.copied);
        if (c.copied) {
            // The login window gets what the server got: trimmed.
            EXPECT_EQ(child<QLineEdit>("txtNumero")->text(), "501");
            EXPECT_EQ(child<QLineEdit>("txtPseudo")->text(), "New One");
            EXPECT_EQ(child<QLineEdit>("txtMdp2")->text(), "se cret");
            // The password and login are trimmed both ways: " se cret " becomes "se cret" and "
            // New One " becomes "New One".
            EXPECT_NE(server.requests().back().query().find("nationalite=Belgium"), std::string::npos);
        } else {
            EXPECT_EQ(child<QLineEdit>("txtPseudo")->text(), "guest");
            // A failing sign-up leaves its window open, so it is closed here before the next case
            // builds a new login window.
            signUp->close();
        }
    }
}

TEST_F(LoginWindowFixture, SignUpListsThatDoNotLoadCloseTheWindow)
{
    // A list answer the form cannot load makes it report the list error once and delete its
    // window.
    start(QStringLiteral("[answers]\ninscription_liste.asp = 501§502§\n"));
    click("cmdInscription");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(index->signUpWindow(), nullptr);
    EXPECT_EQ(prompts(), std::vector<QString>{QString::fromLatin1(kSignUpListErrorText)});
}

// A window closed by the driver while it waits for the server goes once the wait is over, not
// under the code that waits.
TEST_F(LoginWindowFixture, WindowsClosedWhileTheyWaitGoSafely)
{
    // Each case opens a window that waits on the server, names how to find that window, and names
    // the button that closes it.
    struct Case
    {
        const char* name;
        QString scenario;
        std::function<void()> open;
        std::function<QWidget*()> window;
        QString closeButton;
    };
    // The version notice case makes update.txt answer 1500 ms late, so the timer has several 20 ms
    // ticks in which to close the notice during the wait.
    const Case cases[] = {
        {"sign-up lists",
         {},
         [this] { click("cmdInscription"); },
         [this] { return index->signUpWindow(); },
         QStringLiteral("cmdCancel")},
        {"version notice", QStringLiteral("[page update.txt]\ndelay = 1500\nanswer = 0.7|Seven|{base}dl\n"),
         [this] {
             prompter.answerNext(PromptAnswer::Yes);
             type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("demo pass"));
             click("cmdRBR(2)");
         },
         [this] { return static_cast<QWidget*>(index->versionNotice()); }, QStringLiteral("cmdCancel")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.stop();
        prompter.clear();
        start(c.scenario);
        QPointer<QWidget> seen;
        // The timer can only fire while open() is waiting if that wait runs events; it clicks the
        // close button once, on the first tick that finds the window shown, and remembers that
        // window in seen.
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* window = c.window();
            if (window != nullptr && window->isVisible() && seen.isNull()) {
                seen = window;
                clickOn(window->findChild<QPushButton*>(c.closeButton));
            }
        });
        closer.start();
        c.open();
        closer.stop();
        // If seen is null the timer never found the window while open() ran, so the close during
        // the wait did not happen.
        ASSERT_FALSE(seen.isNull()) << "the window was not closed while it waited";
        EXPECT_FALSE(seen->isVisible());
        // Until the posted deletion runs the window is hidden but still alive, which shows it was
        // not deleted inside the code that waited.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(seen.isNull());
        // A closed sign-up says nothing about lists it no longer loads.
        const auto told = prompts();
        EXPECT_EQ(std::count(told.begin(), told.end(), QString::fromLatin1(kSignUpListErrorText)), 0);
    }
}

TEST(Splash, KeyColourIsCutOut)
{
    // The two pixels differ by one in blue only, so the key colour must match exactly, not by
    // closeness.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, QColor(24, 28, 30));
    picture.setPixelColor(1, 0, QColor(24, 28, 31));
    const QRegion drawn = opaqueRegion(picture, kSplashKeyColour);
    EXPECT_FALSE(drawn.contains(QPoint(0, 0)));
    EXPECT_TRUE(drawn.contains(QPoint(1, 0)));

    // The real splash picture must load, and its mask must drop the top-left corner while keeping
    // the centre.
    SplashWindow splash;
    ASSERT_FALSE(splash.picture().isNull());
    EXPECT_FALSE(splash.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(splash.mask().contains(splash.rect().center()));
}

// Renders the two windows for the documentation when PB_SCREENSHOT_DIR names a folder, with the
// captions of the language file PB_SCREENSHOT_LANGUAGE names (the English file of a game folder),
// or else the built-in ones.
TEST_F(LoginWindowFixture, Screenshots)
{
    // Skipped in ordinary runs; it only writes pictures and checks little.
    const QString folder = qEnvironmentVariable("PB_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "PB_SCREENSHOT_DIR not set";
    }
    QTemporaryDir game;
    // The given file is copied as EN.lang into a temporary game folder, so the window reads it as
    // its English captions.
    if (const QString language = qEnvironmentVariable("PB_SCREENSHOT_LANGUAGE"); !language.isEmpty()) {
        ASSERT_TRUE(QDir(game.path()).mkpath(QStringLiteral("Eyoda7698/lang")));
        ASSERT_TRUE(QFile::copy(language, game.filePath(QStringLiteral("Eyoda7698/lang/EN.lang"))))
            << language.toStdString();
        settings.GamePath = game.path();
        settings.Language = QStringLiteral("EN");
    }
    start();
    type(QStringLiteral("1001"), QStringLiteral("Demo Driver"), QStringLiteral("demo pass"));
    EXPECT_TRUE(index->grab().save(QDir(folder).filePath(QStringLiteral("login-window.png"))));
    click("cmdInscription");
    InscriptionForm* signUp = index->signUpWindow();
    ASSERT_NE(signUp, nullptr);
    signUp->findChild<QLineEdit*>(QStringLiteral("txtInsPseudo"))->setText(QStringLiteral("New Driver"));
    signUp->findChild<QLineEdit*>(QStringLiteral("txtInsMdp1"))->setText(QStringLiteral("secret"));
    signUp->findChild<QLineEdit*>(QStringLiteral("txtInsMdp2"))->setText(QStringLiteral("secret"));
    signUp->findChild<QLineEdit*>(QStringLiteral("txtEmail"))->setText(QStringLiteral("new@example.org"));
    EXPECT_TRUE(signUp->grab().save(QDir(folder).filePath(QStringLiteral("signup-window.png"))));
}

} // namespace
} // namespace pb

namespace pb {
namespace {

// The file is written with CRLF line ends and the byte \xe9, which must come back as é, so the
// captions are read as Latin-1.
TEST_F(LoginWindowFixture, CaptionsComeFromTheLanguageFile)
{
    QTemporaryDir game;
    ASSERT_TRUE(QDir(game.path()).mkpath(QStringLiteral("Eyoda7698/lang")));
    QFile lang(game.filePath(QStringLiteral("Eyoda7698/lang/FR.lang")));
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
    lang.write("[Index]\r\nlblNumber=Num\xe9ro\r\nlblLogin=<b>Pseudo</b> & <i>x</i>\r\n"
               "cmdInscription=Inscription\r\ncmdProfile=Profil\r\ncmdRBR(0)=Seul\r\n");
    lang.close();
    settings.GamePath = game.path();
    settings.Language = QStringLiteral("FR");
    start();
    EXPECT_EQ(child<QLabel>("lblNumber")->text(), QStringLiteral("Num\u00e9ro"));
    // A caption is shown as the characters the file holds, never as markup.
    testfixture::expectShownAsWritten(child<QLabel>("lblLogin"), QStringLiteral("<b>Pseudo</b> & <i>x</i>"));
    // These two buttons join the file's caption with a fixed word, before or after it, instead of
    // using the caption alone.
    EXPECT_EQ(child<QPushButton>("cmdInscription")->text(), "Inscription TarvoLive2010");
    EXPECT_EQ(child<QPushButton>("cmdProfile")->text(), "TarvoLive2010 Profil");
    EXPECT_EQ(child<QPushButton>("cmdRBR(0)")->text(), "Seul");
    // A key the file lacks gives an empty caption.
    EXPECT_EQ(child<QPushButton>("cmdRBR(1)")->text(), "");
}

} // namespace
} // namespace pb
