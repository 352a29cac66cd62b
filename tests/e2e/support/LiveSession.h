#pragma once

// The rally flow of LiveRally with the session's own Parts around it, as the program builds them:
// the end check with the re-send window's model, the manual posting and the session close, on
// transfers of their own against the stand-in server. The windows are scripted or recorded; the
// official archive is recorded unless the test gives one.

#include <QRegularExpression>

#include "core/HttpTransfer.h"
#include "core/InstallErrors.h"
#include "core/PackVersions.h"
#include "e2e/support/LiveRally.h"
#include "fakes/FakeMachineIdentity.h"
#include "fakes/FakeRegistryReader.h"
#include "fakes/FakeShellOpener.h"
#include "fakes/FakeSystemClockSetter.h"
#include "fakes/RecordingEntry.h"
#include "fakes/RecordingSession.h"
#include "rally/RallySession.h"
#include "rally/SessionCloser.h"
#include "rally/SessionPartsPlug.h"
#include "server/StandinServerProcess.h"

namespace pb::testkit {

struct LiveSession
{
    // An official championship of account 4711 ("driver") on the stand-in server: the live server
    // at its base, the upload server of the re-send window below "upload/".
    LiveSession(PanelRig& rig, platform::GameProcess& process, const ::standin::StandinServerProcess& server,
                InGame inGame = InGame::Recorded, OfficialArchiveSaver* archive = nullptr)
        : live(rig, process, server.baseUrl(), inGame, &plug),
          archiveSaver(archive ? *archive : recordedArchive)
    {
        live.config.UploadUrl = server.uploadUrl();
        live.config.Password = QStringLiteral("secret");
        registry.setString(kPacksRegistryKey, "Legends", "1");
    }

    SessionPartsPlug plug;
    LiveRally live;
    QtHttpTransfer listTransfer{live.waiter};
    QtHttpTransfer resendTransfer{live.waiter};
    QtHttpTransfer manualTransfer{live.waiter};
    FakeSystemClockSetter clockSetter; // the PC's clock is never touched
    RecordingEntryControls entryWindow;
    RecordingArchiveSaver recordedArchive;
    OfficialArchiveSaver& archiveSaver;
    InstallErrors installErrors;
    FakeMachineIdentity machine;
    FakeRegistryReader registry;
    ScriptedCarClassPicker carClassPicker;
    ScriptedResendWindow resendWindow;
    FakeShellOpener shell;
    RallySession session{live.flow, RallySessionDeps{plug,
                                                     listTransfer,
                                                     resendTransfer,
                                                     manualTransfer,
                                                     clockSetter,
                                                     live.waiter,
                                                     entryWindow,
                                                     live.recorded,
                                                     live.recorded,
                                                     archiveSaver,
                                                     installErrors,
                                                     machine,
                                                     registry,
                                                     carClassPicker,
                                                     resendWindow,
                                                     shell,
                                                     live.panel.game.path(),
                                                     {}}};
};

// What the stand-in server holds of a stage of the rally, as its live page shows it to driver 4711:
// the time and the status ("0" finished, "1" retired) of the driver's last report; nothing without
// a result. (The page is read as the client reads it, so it is logged like any request.)
struct HeldResult
{
    QString time;
    QString status;
};
inline std::optional<HeldResult> heldResult(const ::standin::StandinServerProcess& server,
                                            const QString& rally, int stage)
{
    QtHttpTransfer transfer(defaultWaiter());
    const Result<QByteArray> page =
        transfer.get(HttpUrl(server.baseUrl(), QStringLiteral("live.asp"),
                             HttpForm()
                                 .add(QStringLiteral("pseudo"), QStringLiteral("driver"))
                                 .add(QStringLiteral("numero"), QStringLiteral("4711"))
                                 .add(QStringLiteral("rallye"), rally)
                                 .add(QStringLiteral("ES"), stage)
                                 .add(QStringLiteral("voiture"), QString())
                                 .add(QStringLiteral("PM"), QString())
                                 .add(QStringLiteral("view"), QStringLiteral("driver"))),
                     std::chrono::seconds(5), AnswerSize::Page);
    if (!page) {
        return std::nullopt;
    }
    // ES, driver, car, split 1, split 2, time, status.
    static const QRegularExpression row(
        QStringLiteral("<tr><td>(\\d+)</td><td>[^<]*</td><td>[^<]*</td><td>[^<]*</td><td>[^<]*</"
                       "td><td>([^<]*)</td><td>([^<]*)</td>"));
    const QRegularExpressionMatch match = row.match(QString::fromLatin1(*page));
    if (!match.hasMatch() || match.captured(2).isEmpty()) {
        return std::nullopt;
    }
    return HeldResult{match.captured(2), match.captured(3)};
}

} // namespace pb::testkit
