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

// The rally side of the starts: a rally state set by the test, and every call recorded in order
// (one line each, such as "beginRun FreePlayGo", "reportRallyStart 2") into a log that the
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

    void CloseGameProcess() override { calls << QStringLiteral("CloseGameProcess"); }
    void setCountdownTimerEnabled(bool enabled) override
    {
        calls << QStringLiteral("countdown %1").arg(enabled ? "on" : "off");
    }
    void beginRun(const RunStart& start) override
    {
        static const char* const kinds[] = {"RallyGo", "FreePlayGo", "PackageGo", "TestTrack", "PlayAlone"};
        calls << QStringLiteral("beginRun %1%2")
                     .arg(QLatin1String(kinds[static_cast<int>(start.kind)]))
                     .arg(start.cumulativeDamage ? "" : " fresh car");
        pending = true;
        btb = start.kind == StartKind::TestTrack;
        if (onBeginRun) {
            onBeginRun();
        }
    }
    void setRunIdentity(const RunRecord& record) override
    {
        calls << QStringLiteral("setRunIdentity");
        identity = record;
    }
    void setBtbFixedChoice() override { calls << QStringLiteral("setBtbFixedChoice"); }
    void appendInfoReport(const QString& item) override { infoReport += item; }
    void reportRallyStart(int number) override { calls << QStringLiteral("reportRallyStart %1").arg(number); }
    void leaveSession() override { calls << QStringLiteral("leaveSession"); }
    void abandonRun() override
    {
        calls << QStringLiteral("abandonRun");
        pending = false;
    }
    Status EndSession(bool paneFlag) override
    {
        calls << QStringLiteral("EndSession %1").arg(paneFlag ? "true" : "false");
        pending = false;
        return Status::success();
    }

    bool rally = false;
    bool official = true;
    bool pending = false;
    bool btb = false;
    bool gameWindow = false;
    int stage = 1;
    QString rallyName = QStringLiteral("Rallye des Tests");
    QString liveCaption;
    std::function<void()> onBeginRun;

    QStringList& calls;
    std::optional<RunRecord> identity;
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
    void addTimesRow(const TimesRow& row) override
    {
        calls << QStringLiteral("addTimesRow");
        rows.push_back(row);
    }
    Status saveSettings(bool withWindowPlacement) override
    {
        calls << QStringLiteral("saveSettings%1").arg(withWindowPlacement ? " with placement" : "");
        return Status::success();
    }
    void beep() override { calls << QStringLiteral("beep"); }

    StartSettings values;
    QStringList& calls;
    std::vector<TimesRow> rows;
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
        return fail ? Status::failure(QStringLiteral("scripted preparation failure")) : Status::success();
    }

    bool fail = false;
    int runs = 0;
    std::function<void()> during;
    QStringList& calls;
};

} // namespace pb::testkit
