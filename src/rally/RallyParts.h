#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "core/Result.h"
#include "core/RunRecord.h"

namespace pb {

struct InstalledRally;
struct RallyState;

// The Parts of the rally flow and of the results that the stage timing loop, the countdown and
// the stage loading call, each behind its interface, so that tests can record them. The car
// damage, the in-game messages and the service-park buttons are InGameParts (rally/InGameParts.h);
// for the others, until their issues land, the program uses PartsNotYetBuilt, whose calls do
// nothing and say so.

// The car damage carried from stage to stage, kept in the flow's state (RallyState::damage).
class CarDamage
{
public:
    virtual ~CarDamage() = default;
    // Puts the saved damage back into the car; called on every tick of a run under way (the
    // carry-over acts at most once per run).
    virtual void RestoreCarDamage(RallyState& state) = 0;
    // Saves the car's damage at the end of a stage.
    virtual void SaveCarDamage(RallyState& state) = 0;
};

// The personal records database.
class RunRecords
{
public:
    virtual ~RunRecords() = default;
    // Stores the run that ended; may change run.RunProgress as the save does.
    virtual void SaveRunToChronos(RunRecord& run) = 0;
};

// The comparison of a split or the final time with the personal best, shown in the game.
class SplitComparison
{
public:
    virtual ~SplitComparison() = default;
    // field is "MSplit1", "MSplit2" or "MTime".
    virtual void ShowSplitVsBest(const QString& timeText, const QString& field) = 0;
};

// Texts shown inside the game.
class InGameMessages
{
public:
    virtual ~InGameMessages() = default;
    virtual void ShowLeaderGap(const QString& answer, const QString& timeText) = 0;
    virtual void ShowMessageLines(const QString& answer, const QString& timeText) = 0;
};

// The live results of a stage: live.asp with these values.
struct StageLivePage
{
    QString login;              // pseudo, view
    QString account;            // numero
    QString rally;              // rallye
    int stage = 0;              // ES
    std::optional<int> country; // pays, on the pages that name it
    QString car;                // voiture
    QString pm;                 // PM
};

// The live pages in the browser pane. (Not named LivePages: that is the results' class of the
// live pane, and two classes of one name would share one vtable and destructor in the program.)
class LiveResultPages
{
public:
    virtual ~LiveResultPages() = default;
    virtual void openStageResults(const StageLivePage& page) = 0;
    // index_live.asp of a rally at its start (LiveES = liveStage).
    virtual void openRallyIndex(const QString& rally, const QString& login, int liveStage) = 0;
    // The rally and stage the pane's buttons show (LiveRallyId, LiveStageNo): with a rally open
    // and a stage above 0 the selector offers the stages 1 to it and stands on it; otherwise it is
    // emptied and hidden. The index and the drivers can be opened afterwards in either case.
    virtual void FillLiveStageList(bool rallyOpen, int stage, const QString& rallyId) = 0;
    // The drivers online button, which the session reset turns off.
    virtual void setOnlineDriversEnabled(bool enabled) = 0;
};

// The check, after stage 1 and at the end of an official rally, that the server holds the times.
class SessionEndCheck
{
public:
    virtual ~SessionEndCheck() = default;
    // done receives whether the rally may go on, or nothing when the check could not be made.
    virtual void ConfirmSessionTimes(std::function<void(std::optional<bool>)> done) = 0;
};

// The service-park buttons: repair and jump.
class ServiceParks
{
public:
    virtual ~ServiceParks() = default;
    virtual void setRepairEnabled(bool enabled) = 0;
    virtual void setJumpEnabled(bool enabled) = 0;
    // After a lost stage of the rally: offers the jump to the next service park from stage n.
    virtual void UpdateAssistanceButtons(const InstalledRally& rally, int stage) = 0;
};

// The session's closing reports and the idle close that follows a session reset.
class SessionClose
{
public:
    virtual ~SessionClose() = default;
    // Sends the all-times page and the close reports of the open rally; done hears whether they
    // went out.
    virtual void PostSessionClose(std::function<void(Status)> done) = 0;
    // Starts the one-minute idle timer afresh.
    virtual void restartIdleTimer() = 0;
};

// The Parts that come from the records, the live pages and the session's end: what the in-game
// Parts (InGameParts) leave to others.
class OtherRallyParts : public RunRecords,
                        public SplitComparison,
                        public LiveResultPages,
                        public SessionEndCheck,
                        public SessionClose
{
};

// Every one of them in one object (a test's recorder).
class AllRallyParts : public OtherRallyParts, public CarDamage, public InGameMessages, public ServiceParks
{
};

// The program's stand-in for the Parts that come with later issues: nothing is done, nothing is
// pretended. The closing reports and the end check answer that they are not available.
class PartsNotYetBuilt final : public OtherRallyParts
{
public:
    void SaveRunToChronos(RunRecord&) override {}
    void ShowSplitVsBest(const QString&, const QString&) override {}
    void openStageResults(const StageLivePage&) override {}
    void openRallyIndex(const QString&, const QString&, int) override {}
    void FillLiveStageList(bool, int, const QString&) override {}
    void setOnlineDriversEnabled(bool) override {}
    void ConfirmSessionTimes(std::function<void(std::optional<bool>)> done) override { done(std::nullopt); }
    void PostSessionClose(std::function<void(Status)> done) override
    {
        done(Status::failure(QStringLiteral("The closing reports were not sent: the session close that sends "
                                            "them is not available.")));
    }
    void restartIdleTimer() override {}
};

// Every Part the rally flow calls, by reference.
struct RallyParts
{
    CarDamage& damage;
    RunRecords& records;
    SplitComparison& splits;
    InGameMessages& messages;
    LiveResultPages& live;
    SessionEndCheck& endCheck;
    ServiceParks& serviceParks;
    SessionClose& close;

    static RallyParts of(AllRallyParts& all) { return {all, all, all, all, all, all, all, all}; }
    static RallyParts of(OtherRallyParts& other, CarDamage& damage, InGameMessages& messages,
                         ServiceParks& serviceParks)
    {
        return {damage, other, other, messages, other, other, serviceParks, other};
    }
};

} // namespace pb
