/*
 * Test doubles for the rally flow: one main-window recorder that implements four window interfaces
 * at once, a recorder of the later-issue Parts, and a sound recorder. Most calls append one text
 * line to the recorder's own `calls` list, so a test checks the order of effects by comparing
 * strings. Some calls also keep their latest arguments in public fields for direct checks, and a
 * few only overwrite a field without logging. The Parts recorder answers the session-time
 * confirmation from a queue, and it can hold the close-reports callback until the test invokes it.
 */
#pragma once

#include <deque>
#include <optional>

#include <QStringList>

#include "core/Sound.h"
#include "rally/RallyParts.h"
#include "rally/RallyWindow.h"

namespace pb::testkit {

// The main window as the rally flow sees it: every call recorded as one line, in order.
class RecordingRallyWindow final : public StartControls,
                                   public CountdownDisplay,
                                   public RallyMenus,
                                   public RallyPanes
{
public:
    // Keeps both the caption and the enabled flag, so goButtonsOnStandby and goEnabled reflect
    // this call, then logs both.
    void setGoButtons(const QString& caption, bool enabled) override
    {
        goCaption = caption;
        goEnabled = enabled;
        log(QStringLiteral("go %1 %2").arg(caption).arg(enabled));
    }
    // Changes only the enabled flag; goCaption keeps whatever setGoButtons last set.
    void setGoEnabled(bool enabled) override
    {
        goEnabled = enabled;
        log(QStringLiteral("go enabled %1").arg(enabled));
    }
    // Depends only on the last caption given to setGoButtons and matches exactly "Standby". Before
    // any setGoButtons call the caption is empty, so this is false.
    bool goButtonsOnStandby() const override { return goCaption == QLatin1String("Standby"); }
    void setLocalStartEnabled(bool enabled) override
    {
        localEnabled = enabled;
        log(QStringLiteral("local %1").arg(enabled));
    }
    void setSimplePlayEnabled(bool enabled) override { log(QStringLiteral("simple %1").arg(enabled)); }
    void setHourButtonEnabled(bool enabled) override { log(QStringLiteral("hour %1").arg(enabled)); }
    QString testTrackText() const override { return testTrack; }
    void holdStarts(bool held) override
    {
        startsHeld = held;
        log(QStringLiteral("held %1").arg(held));
    }

    // The clock, countdown and caption calls are not logged. They only overwrite fields, so a test
    // sees just the latest value shown.
    void showClock(const QString& text) override { clock = text; }
    void showCountdown(const QString& text, quint32 rgb) override
    {
        countdown = text;
        countdownRgb = rgb;
    }
    void showCaption(const QString& text) override { caption = text; }
    // "<base>" marks that the base caption was asked for, because the recorder has no real base
    // caption to show.
    void showBaseCaption() override { caption = QStringLiteral("<base>"); }

    void setPostTimeEnabled(bool enabled) override { log(QStringLiteral("PostTime %1").arg(enabled)); }
    void setSaveOfficialFileEnabled(bool enabled) override
    {
        log(QStringLiteral("SaveOfficialFile %1").arg(enabled));
    }
    void setPostAllTimesEnabled(bool enabled) override
    {
        log(QStringLiteral("PostAllTimes %1").arg(enabled));
    }
    void holdPosting(bool held) override { log(QStringLiteral("posting held %1").arg(held)); }
    void setChampionshipEnabled(bool enabled) override
    {
        log(QStringLiteral("championship %1").arg(enabled));
    }

    void enableToolIcons() override { log(QStringLiteral("tools")); }
    void unlockStageChoices() override { log(QStringLiteral("unlock")); }
    void resetRallyPanes() override { log(QStringLiteral("panes")); }
    void refreshDriverPanel() override { log(QStringLiteral("driver")); }
    void hideLivePanes() override { log(QStringLiteral("hide live")); }
    void arrangePanels() override { log(QStringLiteral("arrange")); }
    void showItineraryPane() override { log(QStringLiteral("itinerary pane")); }
    // The whole labels value is kept in `live`, but only its stage goes into the log line.
    void showLiveLabels(const LiveLabels& labels) override
    {
        live = labels;
        log(QStringLiteral("labels %1").arg(labels.stage));
    }
    void focusPackList() override { log(QStringLiteral("focus pack")); }
    void setAsidePhysicsFolder() override { log(QStringLiteral("physics aside")); }

    QStringList calls;
    QString goCaption;
    bool goEnabled = false;
    bool localEnabled = false;
    bool startsHeld = false;
    QString clock;
    QString countdown;
    quint32 countdownRgb = 0;
    QString caption;
    LiveLabels live;
    QString testTrack; // the test-track list's text

private:
    void log(const QString& line) { calls << line; }
};

// The Parts of later issues as the rally flow calls them, recorded one line per call. The end
// check answers from a script (the rally may go on by default); the close reports succeed.
class RecordingRallyParts final : public AllRallyParts
{
public:
    // Only counted, not logged, so damage restores never appear in `calls`; tests check `restores`
    // instead.
    void RestoreCarDamage(RallyState&) override { ++restores; }
    void SaveCarDamage(RallyState&) override { log(QStringLiteral("save damage")); }
    // The run is stored before the log line is written, and the onSave hook runs last. A hook
    // therefore already finds this run in `saved` and its line in `calls`.
    void SaveRunToChronos(RunRecord& run) override
    {
        saved.push_back(run);
        log(QStringLiteral("records %1 %2 %3").arg(run.RunSplit1, run.RunSplit2, run.RunTime));
        if (onSave) {
            onSave();
        }
    }
    void ShowSplitVsBest(const QString& time, const QString& field) override
    {
        log(QStringLiteral("best %1 %2").arg(time, field));
    }
    void ShowLeaderGap(const QString& answer, const QString& time) override
    {
        log(QStringLiteral("leader [%1] %2").arg(answer, time));
    }
    void ShowMessageLines(const QString& answer, const QString& time) override
    {
        log(QStringLiteral("lines [%1] %2").arg(answer, time));
    }
    void openStageResults(const StageLivePage& page) override
    {
        // A page without a country shows "-" in place of the number, so "no country" and country 0
        // log differently.
        log(QStringLiteral("live ES=%1 pays=%2 voiture=%3 PM=%4")
                .arg(page.stage)
                .arg(page.country ? QString::number(*page.country) : QStringLiteral("-"))
                .arg(page.car, page.pm));
    }
    void openRallyIndex(const QString& rally, const QString& login, int liveStage) override
    {
        log(QStringLiteral("index %1 %2 %3").arg(rally, login).arg(liveStage));
    }
    void FillLiveStageList(bool rallyOpen, int stage, const QString& rallyId) override
    {
        log(QStringLiteral("live list %1 %2 %3").arg(rallyOpen).arg(stage).arg(rallyId));
    }
    void setOnlineDriversEnabled(bool enabled) override { log(QStringLiteral("drivers %1").arg(enabled)); }
    // Answers at once, inside the call. Each call consumes the front of confirmAnswers; when the
    // queue is empty the answer is true. A queued std::nullopt is passed on as "no answer".
    void ConfirmSessionTimes(std::function<void(std::optional<bool>)> done) override
    {
        log(QStringLiteral("confirm times"));
        std::optional<bool> answer = true;
        if (!confirmAnswers.empty()) {
            answer = confirmAnswers.front();
            confirmAnswers.pop_front();
        }
        done(answer);
    }
    void setRepairEnabled(bool enabled) override { log(QStringLiteral("repair %1").arg(enabled)); }
    void setJumpEnabled(bool enabled) override { log(QStringLiteral("jump %1").arg(enabled)); }
    void UpdateAssistanceButtons(const InstalledRally&, int stage) override
    {
        log(QStringLiteral("assistance %1").arg(stage));
    }
    // The log line comes first in both cases. When holdCloseReports is set, the callback is stored
    // in heldClose and nothing answers until the test calls it. Otherwise success is reported
    // before this returns.
    void PostSessionClose(std::function<void(Status)> done) override
    {
        log(QStringLiteral("close reports"));
        if (holdCloseReports) {
            heldClose = std::move(done);
            return;
        }
        done(Status::success());
    }
    void restartIdleTimer() override { log(QStringLiteral("idle timer")); }

    RallyParts parts() { return RallyParts::of(*this); }

    QStringList calls;
    int restores = 0;
    std::vector<RunRecord> saved;
    // Scripted answers for ConfirmSessionTimes, used front first, one per call.
    std::deque<std::optional<bool>> confirmAnswers;
    std::function<void()> onSave;
    // The close reports stay on their way until the test calls heldClose.
    bool holdCloseReports = false;
    std::function<void(Status)> heldClose;

private:
    void log(const QString& line) { calls << line; }
};

// Records the sounds asked for.
class RecordingSoundPlayer final : public SoundPlayer
{
public:
    // Paths are stored in the order asked, duplicates included; nothing is played.
    void playWave(const QString& path) override { played << path; }
    QStringList played;
};

} // namespace pb::testkit
