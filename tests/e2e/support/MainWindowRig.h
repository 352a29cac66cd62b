#pragma once

// The program as a driver runs it, for the end-to-end tests of the main window: a freshly generated
// game folder, the stand-in server, the composition root with fake settings, message boxes and
// browser panes, and the stand-in game started through the launcher setting under a private X
// server. The PC's clock is never set.

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/ProfileSettings.h"
#include "app/ui/AppRoot.h"
#include "app/ui/IndexForm.h"
#include "app/ui/MainWindow.h"
#include "app/ui/RallyWiring.h"
#include "core/TimesRow.h"
#include "e2e/support/BrowserFetch.h"
#include "e2e/support/LiveRally.h"
#include "e2e/support/PrivateXServer.h"
#include "fakes/FakeBrowserPane.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeSingleInstance.h"
#include "fakes/FakeSystemClockSetter.h"
#include "game/StandinClient.h"
#include "prep/ArchivePasswords.h"
#include "prep/ui/ChoicePanelView.h"
#include "server/StandinServerProcess.h"

namespace e2e {

inline const QString kStandinGameProgram = QStringLiteral(PB_BINARY_DIR "/testkit/game/standin-game");

// A stage as the stand-in game plays it once the client has driven its menus to the stage: away,
// split 1 at 41.37 s, split 2 at 83.5 s, the finish at 125.42 s, then the end-of-stage menu, where
// it stays until the client confirms it and closes the game.
inline const char* const kDrivenStageScenario = R"(timeout 60
length 5000
wait menu A 12
sleep 1
load
sleep 1
go
drive 2000 0.5
split 1 41.37
sleep 0.5
drive 4000 0.5
split 2 83.5
sleep 0.5
drive 5000 0.5
finish 125.42
sleep 1
endmenu
sleep 50
)";

// Closes a modal window nobody answers within its time, so that a test fails instead of hanging;
// the titles of those closed are kept for the failure's message.
class StrayModalGuard
{
public:
    explicit StrayModalGuard(int patienceMs = 20000) : m_patienceMs(patienceMs)
    {
        m_timer.setInterval(250);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { check(); });
        m_timer.start();
    }

    std::vector<std::string> closed;

private:
    void check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_modal) {
            m_modal = modal;
            m_since.start();
            return;
        }
        if (modal != nullptr && m_since.elapsed() > m_patienceMs) {
            closed.push_back(modal->metaObject()->className() + std::string(" ") +
                             modal->windowTitle().toStdString());
            modal->close();
            m_modal = nullptr;
        }
    }

    int m_patienceMs;
    QPointer<QWidget> m_modal;
    QElapsedTimer m_since;
    QTimer m_timer;
};

class MainWindowRig
{
public:
    static constexpr const char* kProfile = "driver Settings";

    ~MainWindowRig()
    {
        EXPECT_EQ(strayModals.closed, std::vector<std::string>{}) << "modal windows nobody answered";
        root.reset();
        endGame();
    }

    // The game folder generated (with the generator's options given), the server started on its
    // scenario, the settings of account 4711 ("driver") written as the program keeps them.
    ::testing::AssertionResult setUp(const QString& serverScenario, const QStringList& folderOptions = {})
    {
        if (!dir.isValid()) {
            return ::testing::AssertionFailure() << "no temporary folder";
        }
        QProcess generator;
        generator.setProcessChannelMode(QProcess::MergedChannels);
        generator.start(QStringLiteral(PB_BINARY_DIR "/testkit/gamefolder/standin-gamefolder"),
                        QStringList{QStringLiteral("--out"), dir.filePath(QStringLiteral("folder")),
                                    QStringLiteral("--passwords-stdin")} +
                            folderOptions);
        generator.write(QStringLiteral("container=%1\ninner=%2\n").arg(kContainerPw, kInnerPw).toUtf8());
        generator.closeWriteChannel();
        if (!generator.waitForFinished(120000) || generator.exitCode() != 0) {
            return ::testing::AssertionFailure() << "generator: " << generator.readAll().constData();
        }
        if (!server.start(serverScenario)) {
            return ::testing::AssertionFailure() << "the stand-in server did not start";
        }
        writeSettings();
        return ::testing::AssertionSuccess();
    }

    // The private X server the stand-in game shows on (the program's own windows are off screen).
    bool startDisplay() { return display.start(); }

    QString gamePath() const { return dir.filePath(QStringLiteral("folder/RBR")); }
    QString statePath() const { return dir.filePath(QStringLiteral("game-state.txt")); }

    // What the next game the launcher starts plays.
    void setStageScenario(const QString& text)
    {
        QFile file(dir.filePath(QStringLiteral("stage.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    std::map<std::string, std::string> gameState() const
    {
        return pb::standin::readStateFile(statePath().toStdString());
    }

    // The composition root built and its login window loaded; the password typed.
    void openLoginWindow()
    {
        const pb::BrowserPaneFactory browsers = [this](QWidget* parent) -> std::unique_ptr<pb::BrowserPane> {
            auto pane = std::make_unique<pb::testkit::FakeBrowserPane>(parent);
            panes.push_back(pane.get());
            return pane;
        };
        pb::AppRoot::Platform platform{store, instance, prompter};
        // A broken installation asks for the process's end; the test's process goes on.
        platform.endProcess = [this](int exitCode) { endCodes.push_back(exitCode); };
        platform.makeClockSetter = [this]() -> std::unique_ptr<pb::SystemClockSetter> {
            auto setter = std::make_unique<pb::testkit::FakeSystemClockSetter>();
            clockSetter = setter.get();
            return setter;
        };
        // A start with an argument: no splash. The rig's own temporary folder, so that copies
        // running beside it never share its digest list.
        root =
            std::make_unique<pb::AppRoot>(pb::EntryOptions{.commandLine = QStringLiteral("/restart"),
                                                           .executableName = QStringLiteral("pitboard2010"),
                                                           .systemTempFolder = dir.path()},
                                          platform, browsers);
        root->showLoginWindow();
        ASSERT_NE(root->loginWindow(), nullptr);
        auto* password = root->loginWindow()->findChild<QLineEdit*>(QStringLiteral("txtMdp2"));
        ASSERT_NE(password, nullptr);
        password->setText(QStringLiteral("secret"));
    }

    // The login window's mode button: 0 play alone, 1 public sessions, 2 championships.
    void login(int mode)
    {
        openLoginWindow();
        root->loginWindow()->chooseMode(mode);
        ASSERT_NE(root->mainWindow(), nullptr) << promptTexts();
    }

    pb::MainWindow& window() const { return *root->mainWindow(); }

    // A named button of a pane, or of the window.
    QPushButton* button(pb::PaneSlot slot, const QString& name) const
    {
        return window().pane(slot)->findChild<QPushButton*>(name);
    }

    // Clicks a button as the driver does: only an enabled, visible button does anything.
    static bool click(QPushButton* button)
    {
        if (button == nullptr || !button->isEnabled()) {
            return false;
        }
        button->click();
        return true;
    }

    // The live pane's browser.
    pb::testkit::FakeBrowserPane* liveBrowser() const
    {
        return dynamic_cast<pb::testkit::FakeBrowserPane*>(&window().liveBrowser());
    }

    // Asks the server for the pages a pane was asked to open, from its navigation `first` on, as
    // a browser does: with the navigation's headers, one after the other.
    static void fetchPages(const pb::testkit::FakeBrowserPane& pane, std::size_t first)
    {
        QNetworkAccessManager network;
        const auto& navigations = pane.navigations();
        for (std::size_t i = first; i < navigations.size(); ++i) {
            (void)fetchAsBrowser(network, navigations[i].url, navigations[i].extraHeaders);
        }
    }

    // Picks an entry of the choice panel's list that offers it, as the driver does; false without
    // one.
    bool choose(const QString& entry) const
    {
        for (QComboBox* list : window().choiceView().findChildren<QComboBox*>()) {
            const int index = list->findText(entry);
            if (index >= 0 && list->isEnabled()) {
                // A pick of the driver's comes as the list's activation, which a program's own
                // change of the current entry does not give.
                list->setCurrentIndex(index);
                emit list->activated(index);
                return true;
            }
        }
        return false;
    }

    // Whether the game the launcher started last still runs.
    bool gameRuns() const
    {
        const auto state = gameState();
        const auto pid = state.find("pid");
        return pid != state.end() && !pid->second.empty() && ::kill(std::stoi(pid->second), 0) == 0;
    }

    // The times list as the window shows it, row by row.
    std::vector<pb::TimesRow> timesList() const
    {
        std::vector<pb::TimesRow> rows;
        auto* view = qobject_cast<QAbstractItemView*>(window().pane(pb::PaneSlot::TimesList));
        if (view == nullptr || view->model() == nullptr) {
            return rows;
        }
        const QAbstractItemModel& model = *view->model();
        for (int r = 0; r < model.rowCount(); ++r) {
            pb::TimesRow row;
            for (int c = 0; c < model.columnCount() && c < static_cast<int>(pb::kTimesColumnCount); ++c) {
                row[static_cast<pb::TimesColumn>(c)] = model.index(r, c).data().toString();
            }
            rows.push_back(row);
        }
        return rows;
    }

    // The window as it looks, saved under the build folder for the documentation; best effort.
    void screenshot(const QString& name) const
    {
        const QString folder = QStringLiteral(PB_BINARY_DIR "/e2e-screenshots");
        QDir().mkpath(folder);
        (void)window().grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Every message box shown so far, for a failure's message.
    std::string promptTexts() const
    {
        std::string texts;
        for (const auto& prompt : prompter.prompts()) {
            texts += prompt.text.toStdString() + " | ";
        }
        return texts;
    }

    // The server's log so far, page by page, for a failure's message.
    std::string requestPages() const
    {
        std::string pages;
        for (const auto& request : server.requests()) {
            pages += request.method + " " + request.page + ", ";
        }
        return pages;
    }

    // A game the client left running goes at the end.
    void endGame()
    {
        const auto state = gameState();
        const auto pid = state.find("pid");
        if (pid != state.end() && !pid->second.empty()) {
            ::kill(static_cast<pid_t>(std::stol(pid->second)), SIGTERM);
        }
    }

    QTemporaryDir dir;
    pb::standin::PrivateXServer display;
    ::standin::StandinServerProcess server;
    pb::testkit::FakeSettingsStore store;
    pb::testkit::FakeSingleInstance instance;
    pb::testkit::FakePrompter prompter;
    pb::testkit::FakeSystemClockSetter* clockSetter = nullptr; // owned by the root
    std::vector<pb::testkit::FakeBrowserPane*> panes;
    std::vector<int> endCodes; // the exit codes the program asked to end with at once
    StrayModalGuard strayModals;
    std::unique_ptr<pb::AppRoot> root;

private:
    static inline const QString kContainerPw = QStringLiteral("pw-container-e2e");
    static inline const QString kInnerPw = QStringLiteral("pw-inner-e2e");

    void writeSettings()
    {
        using pb::kSettingsApplication;
        const auto program = [this](const char* key, const QString& value) {
            store.set(kSettingsApplication, "Program", key, value.toStdString());
        };
        program("GamePath", gamePath());
        program("WineRegistry", dir.filePath(QStringLiteral("folder/prefix/system.reg")));
        program("FixedServer", server.baseUrl());
        program("WebSite", server.baseUrl());
        // The launcher runs the stand-in game as Wine runs the game: handed the game's file.
        program("Launcher",
                QStringLiteral("\"%1\" --scenario \"%2\" --state \"%3\" --timeout 90 --wine")
                    .arg(kStandinGameProgram, dir.filePath(QStringLiteral("stage.txt")), statePath()));
        ASSERT_TRUE(StoreArchivePassword(store, pb::ArchivePasswordKind::Container, kContainerPw).ok());
        ASSERT_TRUE(StoreArchivePassword(store, pb::ArchivePasswordKind::Package, kInnerPw).ok());
        store.set(kSettingsApplication, "LastProfil", "Profil", "driver");
        const auto profile = [this](const char* key, const QString& value) {
            store.set(kSettingsApplication, kProfile, key, value.toStdString());
        };
        profile("Numero", QStringLiteral("4711"));
        profile("Pseudo", QStringLiteral("driver"));
        profile("FirstStart", QStringLiteral("0"));
        // The menus driven past the profile choice, short pauses, no loading pause, the records
        // kept.
        profile("Pro", QStringLiteral("1"));
        profile("ProID", QStringLiteral("2"));
        profile("PauseMode", QStringLiteral("250"));
        profile("LoadingMode", QStringLiteral("0"));
        profile("UseChronoManager", QStringLiteral("1"));
        profile("PlaySound", QStringLiteral("0"));
        // The driver's zone is this machine's, so that the server's clock (GMT+1) agrees with it.
        profile("GMT", QString::number(QDateTime::currentDateTime().offsetFromUtc() / 3600));
    }
};

// Answers the modal windows the program opens while a step runs: every few milliseconds the
// topmost modal widget is offered to the handler, which answers it (and returns true) once it is
// ready. The handler's clicks should be queued, so that a window they open is answered in turn.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<bool(QWidget&)> handler) : m_handler(std::move(handler))
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || std::find(m_done.begin(), m_done.end(), modal) != m_done.end()) {
                return;
            }
            if (m_handler(*modal)) {
                m_done.emplace_back(modal);
                ++answered;
            }
        });
        m_timer.start();
    }

    int answered = 0;

private:
    std::function<bool(QWidget&)> m_handler;
    std::vector<QPointer<QWidget>> m_done; // each window is answered once
    QTimer m_timer;
};

} // namespace e2e
