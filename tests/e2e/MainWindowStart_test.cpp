// The program's own road from the login window to the main window, on a freshly generated stand-in
// game folder and the stand-in server: the composition root runs the start-up twice (login window,
// main window), the choice panel fills from the unpacked pack configuration, and leaving through
// the File menu saves the settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include "app/LoginFlow.h"
#include "app/ProfileSettings.h"
#include "app/ui/AppRoot.h"
#include "app/ui/IndexForm.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SoftwareUpdateForm.h"
#include "core/Folders.h"
#include "core/Prompter.h"
#include "e2e/support/MainWindowRig.h"
#include "fakes/FakeBrowserPane.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeSingleInstance.h"
#include "prep/ArchivePasswords.h"
#include "prep/ui/ChoicePanelView.h"
#include "server/StandinServerProcess.h"
#include "support/MouseClick.h"

namespace pb {

// The addresses the program hands to the desktop to open, caught where the system's browser would
// get them.
class OpenedLinks final : public QObject
{
    Q_OBJECT

public:
    OpenedLinks()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~OpenedLinks() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

namespace {

const QString kContainerPw = QStringLiteral("pw-container-main");
const QString kInnerPw = QStringLiteral("pw-inner-main");

TEST(MainWindowStart, PlayAloneOpensTheMainWindowOverTheGeneratedGameFolder)
{
    QTemporaryDir out;
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(QStringLiteral(PB_BINARY_DIR "/testkit/gamefolder/standin-gamefolder"),
                    {QStringLiteral("--out"), out.path(), QStringLiteral("--passwords-stdin")});
    generator.write(QStringLiteral("container=%1\ninner=%2\n").arg(kContainerPw, kInnerPw).toUtf8());
    generator.closeWriteChannel();
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAll().constData();

    ::standin::StandinServerProcess server;
    ASSERT_TRUE(server.start(QStringLiteral("[server]\nopen-login = yes\n")));

    testkit::FakeSettingsStore store;
    const auto program = [&store](const char* key, const QString& value) {
        store.set(kSettingsApplication, "Program", key, value.toStdString());
    };
    program("GamePath", out.filePath(QStringLiteral("RBR")));
    program("WineRegistry", out.filePath(QStringLiteral("prefix/system.reg")));
    program("FixedServer", server.baseUrl());
    program("WebSite", server.baseUrl());
    ASSERT_TRUE(StoreArchivePassword(store, ArchivePasswordKind::Container, kContainerPw).ok());
    ASSERT_TRUE(StoreArchivePassword(store, ArchivePasswordKind::Package, kInnerPw).ok());
    store.set(kSettingsApplication, "LastProfil", "Profil", "Demo Driver");
    store.set(kSettingsApplication, "Demo Driver Settings", "Numero", "1001");
    store.set(kSettingsApplication, "Demo Driver Settings", "Pseudo", "Demo Driver");
    store.set(kSettingsApplication, "Demo Driver Settings", "FirstStart", "0");
    testkit::FakeSingleInstance instance;
    testkit::FakePrompter prompter;
    std::vector<testkit::FakeBrowserPane*> panes;
    const BrowserPaneFactory browsers = [&panes](QWidget* parent) -> std::unique_ptr<BrowserPane> {
        auto pane = std::make_unique<testkit::FakeBrowserPane>(parent);
        panes.push_back(pane.get());
        return pane;
    };

    // A start with an argument: no splash.
    // The test's own temporary folder, so that copies running beside it never share its digest list.
    AppRoot root({.commandLine = QStringLiteral("/restart"),
                  .executableName = QStringLiteral("pitboard2010"),
                  .systemTempFolder = out.path()},
                 {store, instance, prompter}, browsers);
    root.showLoginWindow();
    ASSERT_NE(root.loginWindow(), nullptr);
    root.loginWindow()->chooseMode(0);

    MainWindow* window = root.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Interface Pitboard2010 0.6 - for ")))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(prompter.prompts().empty()) << prompter.prompts().front().text.toStdString();
    EXPECT_TRUE(server.requests().empty());
    for (const testkit::FakeBrowserPane* pane : panes) {
        EXPECT_TRUE(pane->navigations().empty());
    }
    // The pack list comes from the unpacked pack configuration: "Choose Pack" and the packs.
    const QList<QComboBox*> lists = window->choiceView().findChildren<QComboBox*>();
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_GT(lists.front()->count(), 1);

    // The digest list was unpacked into that folder, and the shut-down deletes it there.
    const QString digests = privateTempFolder(out.path()).value() + QStringLiteral("/QXM.ini");
    EXPECT_TRUE(QFile::exists(digests));

    window->menus().action(QStringLiteral("Exit_End"))->trigger();
    EXPECT_FALSE(QFile::exists(digests));
    EXPECT_TRUE(store.get(kSettingsApplication, "Demo Driver Settings", "Screen").has_value());
    EXPECT_FALSE(instance.holdsLock());
}

// The driver who answers Yes to the update question at a championship login still has the notice
// once the main window has taken over, whole and working, until the driver closes it or the main
// window goes.
TEST(MainWindowStart, AVersionNoticeOpenedAtTheLoginStaysOpenWithTheMainWindow)
{
    enum class End
    {
        Link,
        Cancel,
        MainWindowUnload,
    };
    for (const End end : {End::Link, End::Cancel, End::MainWindowUnload}) {
        SCOPED_TRACE(end == End::Link     ? "its link"
                     : end == End::Cancel ? "Cancel"
                                          : "the main window's unload");
        e2e::MainWindowRig rig;
        ASSERT_TRUE(rig.setUp(QStringLiteral("[server]\nopen-login = yes\n\n[files]\n"
                                             "update.txt = 0.7|Build seven|{base}download.html\n")));
        OpenedLinks links;
        rig.prompter.answerNext(PromptAnswer::Yes);
        rig.login(2);
        ASSERT_EQ(rig.prompter.prompts().size(), 1u) << rig.promptTexts();
        EXPECT_EQ(rig.prompter.prompts()[0].text, QString::fromLatin1(kNotUpToDateText));
        // The login window goes once the click that logged in is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(rig.root->loginWindow(), nullptr);

        QPointer<SoftwareUpdateForm> notice = rig.window().findChild<SoftwareUpdateForm*>();
        ASSERT_FALSE(notice.isNull()) << "the notice went with the login window";
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->isWindow());
        // The title's caption comes from the game folder's language file.
        EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("lblTitle"))->text().toStdString(),
                  "New version Build seven");
        auto* link = notice->findChild<QLabel*>(QStringLiteral("lblLink"));
        ASSERT_NE(link, nullptr);
        const QString download = rig.server.baseUrl() + QStringLiteral("download.html");
        EXPECT_EQ(link->text().toStdString(), download.toStdString());

        switch (end) {
        case End::Link:
            testfixture::clickOn(link);
            EXPECT_EQ(links.urls, std::vector<QUrl>{QUrl(download)});
            break;
        case End::Cancel:
            notice->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            EXPECT_TRUE(links.urls.empty());
            break;
        case End::MainWindowUnload:
            rig.window().menus().action(QStringLiteral("Exit_End"))->trigger();
            rig.root.reset();
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(notice.isNull());
    }
}

} // namespace
} // namespace pb

#include "MainWindowStart_test.moc"
