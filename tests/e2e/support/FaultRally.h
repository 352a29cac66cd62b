#pragma once

// An official rally of the stand-in server played in the stand-in game, as the fault cases drive
// it: a private X server, the stand-in server started with the case's scenario, the rally flow
// with the session's Parts (LiveSession), the rally installed as the installation leaves it and
// its stages played by stand-in games started as GO starts them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "e2e/support/LiveSession.h"
#include "e2e/support/PrivateXServer.h"
#include "game/StandinClient.h"
#include "platform/GameProcess.h"
#include "prep/support/PanelRig.h"
#include "rally/RallyFlow.h"
#include "rally/ReportOutbox.h"
#include "rally/StageLoader.h"
#include "rally/StageTimingLoop.h"
#include "rally/support/RallyRig.h"
#include "server/StandinServerProcess.h"

namespace e2e {

inline const char* const kGameProgram = PB_BINARY_DIR "/testkit/game/standin-game";

// The server of the fault cases: strict about the protocol, account 4711 ("driver"), and the
// official rally Spring_Rally of `stages` stages; the case's directives follow.
inline QString faultServerScenario(int stages, const QString& directives)
{
    QString text = QStringLiteral("[server]\nopen-login = yes\nstrict = yes\n\n[rally Spring_Rally]\n");
    for (int n = 1; n <= stages; ++n) {
        text += QStringLiteral(
                    "stage = 1\u00A7%1\u00A71\u00A70\u00A701/05/2024 12:%2:00\u00A70\u00A70\u00A7Legends"
                    "\u00A72\u00A7%3\u00A70\n")
                    .arg(n - 1)
                    .arg(10 * n)
                    .arg(900 + n);
    }
    return text + QLatin1Char('\n') + directives + QLatin1Char('\n');
}

class FaultRally
{
    // First made, last gone: the games and the flow end while their display is still there.
    pb::standin::PrivateXServer m_display;

public:
    // Starts the X server and the stand-in server, builds the flow and installs the rally with
    // its first stage loaded. False when there is no Xvfb (the caller skips); a failure of the
    // rest fails the test through `error`.
    bool display() { return m_display.start(); }
    bool start(const QString& serverScenario, int stages,
               pb::testkit::InGame inGame = pb::testkit::InGame::Recorded,
               pb::OfficialArchiveSaver* archive = nullptr)
    {
        if (!dir.isValid() || !server.start(serverScenario)) {
            error = "the stand-in server did not start";
            return false;
        }
        process = pb::platform::createGameProcess(kGameProgram);
        session = std::make_unique<pb::testkit::LiveSession>(panel, *process, server, inGame, archive);
        pb::RallyFlow& flow = session->live.flow;
        rig::installRally(flow.mutableState().rally, stages);
        panel.host.rally = true;
        flow.loader().LoadRallyStage();
        if (!pb::testkit::spinUntil([&] { return !flow.loader().isLoading(); }, 5000)) {
            error = "stage 1 did not load";
            return false;
        }
        flow.timingLoop().start();
        return true;
    }

    pb::RallyFlow& flow() { return session->live.flow; }
    pb::testkit::LiveRally& live() { return session->live; }

    // GO for the stage loaded, then a stand-in game playing the scenario; its state file and
    // output are named after `name`.
    bool play(const QString& name, const QString& scenario, pb::RunStart start = {})
    {
        if (start.row[pb::TimesColumn::Name].isEmpty()) {
            start.row[pb::TimesColumn::Name] = QStringLiteral("4711 - driver");
        }
        flow().beginStart({});
        flow().beginRun(start);
        QFile file(dir.filePath(name + QStringLiteral(".txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(scenario.toUtf8()) < 0) {
            return false;
        }
        file.close();
        games.push_back(std::make_unique<pb::standin::StandinProcess>());
        return games.back()->start(kGameProgram,
                                   {"--scenario", file.fileName().toStdString(), "--state", statePath(name)},
                                   dir.filePath(name + QStringLiteral(".out")).toStdString());
    }
    bool waitGameExit(int ms)
    {
        return pb::testkit::spinUntil([&] { return games.back()->exitCode().has_value(); }, ms);
    }
    // The rally over: checked, closed and reset, every report answered.
    bool waitRallyEnd(int ms)
    {
        return pb::testkit::spinUntil(
            [&] {
                return !flow().state().rally.RallyInProgress && flow().state().rally.RallyId.isEmpty() &&
                       flow().reports().isIdle();
            },
            ms);
    }
    // The next stage loaded.
    bool waitStage(int stage, int ms)
    {
        return pb::testkit::spinUntil(
            [&] { return flow().state().rally.CurrentStage == stage && !flow().loader().isLoading(); }, ms);
    }

    std::string statePath(const QString& name) const
    {
        return dir.filePath(name + QStringLiteral(".state")).toStdString();
    }
    std::map<std::string, std::string> gameState(const QString& name) const
    {
        return pb::standin::readStateFile(statePath(name));
    }

    // The message boxes so far, each by its first line.
    QStringList promptLines() const
    {
        QStringList lines;
        for (const auto& prompt : panel.prompter.prompts()) {
            lines << prompt.text.section(QStringLiteral("\r\n"), 0, 0);
        }
        return lines;
    }
    // The server's log, one "METHOD page" per request.
    std::vector<std::string> pages() const
    {
        std::vector<std::string> names;
        for (const auto& request : server.requests()) {
            names.push_back(request.method + " " + request.page);
        }
        return names;
    }

    std::string error;
    QTemporaryDir dir;
    ::standin::StandinServerProcess server;
    PanelRig panel;
    std::unique_ptr<pb::platform::GameProcess> process;
    std::unique_ptr<pb::testkit::LiveSession> session;
    std::vector<std::unique_ptr<pb::standin::StandinProcess>> games;
};

} // namespace e2e
