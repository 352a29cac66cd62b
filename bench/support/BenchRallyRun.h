#pragma once

// A run of an open official rally against the stand-in server and the stand-in game, as GO
// leaves it: the run begun and the timing loop following it, then the game started. What the
// benchmarks of the loop's reports and of its cost share.

#include <cstdio>
#include <string>
#include <vector>

#include "game/StandinClient.h"
#include "rally/RallyFlow.h"
#include "rally/StageTimingLoop.h"
#include "server/StandinServerProcess.h"
#include "support/BenchRallyFlow.h"

namespace bench {

// Starts the stand-in server (every login accepted) and points the flow at it as driver 4711 in
// stage 1 of an official rally of `stages` stages; then begins the run and starts the timing
// loop, as GO does before the game starts. False, with the reason on standard error (`name` first),
// when the server does not start.
inline bool beginRallyRun(BenchRallyFlow& client, ::standin::StandinServerProcess& server, int stages,
                          const char* name)
{
    if (!server.start(QStringLiteral("[server]\nopen-login = yes\n"))) {
        std::fprintf(stderr, "%s: cannot start %s\n", name,
                     qPrintable(::standin::StandinServerProcess::program()));
        return false;
    }
    pb::RallyConfig& config = client.config;
    config.mode = pb::ConnectionMode::Championship;
    config.ServerBaseUrl = server.baseUrl();
    config.AccountNumber = QStringLiteral("4711");
    config.LoginName = QStringLiteral("driver");
    pb::InstalledRally& rally = client.flow.mutableState().rally;
    rally.RallyId = QStringLiteral("Bench_Rally");
    (void)rally.setStageCount(stages);
    rally.CurrentStage = 1;
    rally.RallyInProgress = true;
    client.flow.beginStart({});
    client.flow.beginRun(pb::RunStart{});
    client.flow.timingLoop().start();
    return true;
}

// Starts the stand-in game and waits until its memory is mapped (nothing can be read before).
// False, with the reason on standard error, when it does not come up.
inline bool startGame(pb::standin::StandinProcess& game, const std::string& program,
                      const std::vector<std::string>& arguments, const std::string& output, const char* name)
{
    if (!game.start(program, arguments, output)) {
        std::fprintf(stderr, "%s: cannot start %s\n", name, program.c_str());
        return false;
    }
    if (!pb::standin::waitUntil(
            [&] { return pb::standin::procReadU32(game.pid(), pb::standin::kGameBasePtr).has_value(); })) {
        std::fprintf(stderr, "%s: the stand-in game did not come up\n", name);
        return false;
    }
    return true;
}

} // namespace bench
