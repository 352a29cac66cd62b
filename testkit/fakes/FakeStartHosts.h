#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/RunRecord.h"
#include "core/TimesRow.h"
#include "prep/StagePreparation.h"
#include "prep/StartHosts.h"

namespace pb::testkit {

inline QLatin1String kindName(StartKind kind)
{
    static const char* const kinds[] = {"RallyGo", "FreePlayGo", "PackageGo", "TestTrack"};
    return QLatin1String(kinds[static_cast<int>(kind)]);
}

// The rally side of the starts: a rally state set by the test, and every call recorded in order
// (one line each, such as "beginRun FreePlayGo", "leaveSession") into a log that the
// window and the preparation may share, so a test sees the whole order.
class FakeStageStartHost final : public StageStartHost
{
public:
    explicit FakeStageStartHost(QStringList& log) : calls(log) {}

    bool rallyInProgress() const override { return rally; }
    bool officialRally() const override { return official; }
    bool runPending() const override { return pending; }
    int currentStage() const override { return rally ? stage : 0; }
    QString rallyId() const override { return rally ? rallyName : QString(); }
    QString liveSessionCaption() const override { return liveCaption; }
    bool btbStart() const override { return btb; }
    bool isGameWindowPresent() override { return gameWindow; }
    bool startsHeld() const override { return held; }

    void CloseGameProcess() override { calls << QStringLiteral("CloseGameProcess"); }
    void setCountdownTimerEnabled(bool enabled) override
    {
        calls << QStringLiteral("countdown %1").arg(enabled ? "on" : "off");
    }
    void beginStart(StartKind kind) override
    {
        calls << QStringLiteral("beginStart %1").arg(kindName(kind));
        pending = true;
        btb = isBtbStart(kind);
        begun = kind;
    }
    void beginRun(const StartedRun& run) override
    {
        calls << QStringLiteral("beginRun %1%2%3")
                     .arg(kindName(run.kind))
                     .arg(run.cumulativeDamage ? "" : " fresh car")
                     .arg(run.btbFixedChoice ? " fixed choice" : "");
        started = run;
    }
    void beginSimplePlay() override
    {
        calls << QStringLiteral("beginSimplePlay");
        pending = true;
        btb = false;
    }
    void appendInfoReport(const QString& item) override { infoReport += item; }
    void leaveSession() override { calls << QStringLiteral("leaveSession"); }
    void abandonRun() override
    {
        calls << QStringLiteral("abandonRun");
        pending = false;
    }
    void EndSession(bool paneFlag) override
    {
        calls << QStringLiteral("EndSession %1").arg(paneFlag ? "true" : "false");
        pending = false;
    }

    bool rally = false;
    bool official = true;
    bool pending = false;
    bool btb = false;
    bool gameWindow = false;
    bool held = false; // the rally side holds every start off
    int stage = 1;
    QString rallyName = QStringLiteral("Rallye des Tests");
    QString liveCaption;

    QStringList& calls;
    std::optional<StartKind> begun;
    std::optional<StartedRun> started;
    QString infoReport;
};

// The main window as the starts see it: settings given by the test, every call recorded.
class FakeStartWindow final : public StartWindowHost
{
public:
    explicit FakeStartWindow(QStringList& log) : calls(log) {}

    StartSettings settings() const override { return values; }
    QString messageText(const QString& id, const QString& defaultText) const override
    {
        return QStringLiteral("[%1] %2").arg(id, defaultText);
    }
    void showBaseCaption() override { calls << QStringLiteral("showBaseCaption"); }
    void focusTimesList() override { calls << QStringLiteral("focusTimesList"); }
    void stopPageLoads() override { calls << QStringLiteral("stopPageLoads"); }
    void hideLivePanes() override { calls << QStringLiteral("hideLivePanes"); }
    Status saveSettings(bool withWindowPlacement) override
    {
        calls << QStringLiteral("saveSettings%1").arg(withWindowPlacement ? " with placement" : "");
        return Status::success();
    }
    void beep() override { calls << QStringLiteral("beep"); }

    StartSettings values;
    QStringList& calls;
};

// A preparation that succeeds or fails as told and counts its runs.
class FakeStagePreparer final : public StagePreparer
{
public:
    explicit FakeStagePreparer(QStringList& log) : calls(log) {}

    Status PrepareStageFiles() override
    {
        calls << QStringLiteral("PrepareStageFiles");
        ++runs;
        if (during) {
            during();
        }
        if (outcome) {
            return outcome();
        }
        return fail ? Status::failure(QStringLiteral("scripted preparation failure")) : Status::success();
    }

    bool fail = false;
    int runs = 0;
    std::function<void()> during;
    std::function<Status()> outcome; // when set, what the preparation gives (a broken installation ...)
    QStringList& calls;
};

} // namespace pb::testkit
