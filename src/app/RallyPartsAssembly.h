#pragma once

#include <functional>

#include "core/Prompter.h"
#include "rally/RallyParts.h"
#include "results/SplitComparison.h"

namespace pb {

class InGameParts;
class LivePages;
class Prompter;
class RecordsDatabase;
class SessionPartsPlug;
struct LiveConnection;
struct ProfileSettings;

// The personal records of a run that ended: saved, then the panel refreshed once the save
// completed.
class ChronosRunRecords final : public RunRecords
{
public:
    ChronosRunRecords(RecordsDatabase& database, const ProfileSettings& settings, Prompter& prompter,
                      std::function<void()> refreshPanel)
        : m_database(database), m_settings(settings), m_prompter(prompter),
          m_refreshPanel(std::move(refreshPanel))
    {}

    // A save that fails, or that made the records file, is told from the event loop: the save
    // runs inside the timing loop's tick.
    void SaveRunToChronos(RunRecord& run) override;

private:
    void tellLater(const QString& message, PromptIcon icon);

    RecordsDatabase& m_database;
    const ProfileSettings& m_settings;
    Prompter& m_prompter;
    std::function<void()> m_refreshPanel;
};

// A split or the final time against the driver's ideal for the run's configuration.
class BestSplitComparison final : public SplitComparison
{
public:
    // currentRun gives the run under way as its start identified it.
    BestSplitComparison(RecordsDatabase& database, std::function<RunRecord()> currentRun,
                        BestGapDisplay& display)
        : m_database(database), m_currentRun(std::move(currentRun)), m_display(display)
    {}

    void ShowSplitVsBest(const QString& timeText, const QString& field) override;

private:
    RecordsDatabase& m_database;
    std::function<RunRecord()> m_currentRun;
    BestGapDisplay& m_display;
};

// The live pages the rally flow opens by itself, through the live pane's one navigation rule, and
// the rally and stage the pane's buttons show.
class LiveResultPagesOnPane final : public LiveResultPages
{
public:
    LiveResultPagesOnPane(LivePages& pages, std::function<LiveConnection()> connection)
        : m_pages(pages), m_connection(std::move(connection))
    {}

    void openStageResults(const StageLivePage& page) override;
    void openRallyIndex(const QString& rally, const QString& login, int liveStage) override;
    void FillLiveStageList(bool rallyOpen, int stage, const QString& rallyId) override;
    void setOnlineDriversEnabled(bool enabled) override;

private:
    LivePages& m_pages;
    std::function<LiveConnection()> m_connection;
};

// Every Part the rally flow calls, as the program has them: the records, the split comparison and
// the live pages are the results side's; the car damage, the in-game messages (which also show the
// split comparison) and the service parks are the in-game Parts; the end check and the session
// close are plugged in by the rally session once it is built.
class ProgramRallyParts
{
public:
    struct Results
    {
        RecordsDatabase& database;
        const ProfileSettings& settings;
        Prompter& prompter;
        std::function<RunRecord()> currentRun;
        LivePages& livePages;
        std::function<LiveConnection()> connection;
        std::function<void()> refreshRecordsPanel;
    };

    ProgramRallyParts(Results results, InGameParts& inGame, SessionPartsPlug& session);

    RallyParts& parts() { return m_parts; }
    LiveResultPages& live() { return m_live; }

private:
    ChronosRunRecords m_records;
    BestSplitComparison m_splits;
    LiveResultPagesOnPane m_live;
    RallyParts m_parts;
};

} // namespace pb
