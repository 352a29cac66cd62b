#pragma once

#include <functional>

#include "rally/RallyParts.h"
#include "results/SplitComparison.h"

namespace pb {

class LivePages;
class RecordsDatabase;
struct LiveConnection;
struct ProfileSettings;

// The personal records of a run that ended: saved, then the panel refreshed once the save
// completed.
class ChronosRunRecords final : public RunRecords
{
public:
    ChronosRunRecords(RecordsDatabase& database, const ProfileSettings& settings,
                      std::function<void()> refreshPanel)
        : m_database(database), m_settings(settings), m_refreshPanel(std::move(refreshPanel))
    {}

    void SaveRunToChronos(RunRecord& run) override;

private:
    RecordsDatabase& m_database;
    const ProfileSettings& m_settings;
    std::function<void()> m_refreshPanel;
};

// A split or the final time against the driver's ideal for the run's configuration.
class BestSplitComparison final : public SplitComparison
{
public:
    // currentRun gives the run under way as its start identified it.
    BestSplitComparison(RecordsDatabase& database, std::function<RunRecord()> currentRun, BestGapDisplay& display)
        : m_database(database), m_currentRun(std::move(currentRun)), m_display(display)
    {}

    void ShowSplitVsBest(const QString& timeText, const QString& field) override;

private:
    RecordsDatabase& m_database;
    std::function<RunRecord()> m_currentRun;
    BestGapDisplay& m_display;
};

// The live pages the rally flow opens by itself, through the live pane's one navigation rule.
class LiveResultPagesOnPane final : public LiveResultPages
{
public:
    LiveResultPagesOnPane(LivePages& pages, std::function<LiveConnection()> connection)
        : m_pages(pages), m_connection(std::move(connection))
    {}

    void openStageResults(const StageLivePage& page) override;
    void openRallyIndex(const QString& rally, const QString& login, int liveStage) override;

private:
    LivePages& m_pages;
    std::function<LiveConnection()> m_connection;
};

// The comparison's text goes into the game through the in-game messages, which are not built
// yet: until they are, it is shown nowhere.
class BestGapNotShown final : public BestGapDisplay
{
public:
    void ShowBestGap(const QString&, const QString&) override {}
};

// Every Part the rally flow calls, as the program has them today. The records, the split
// comparison and the live pages are the results side's; the car damage, the in-game messages,
// the service parks, the end check and the session close are still the stand-ins that do nothing
// and say so. This is the one place where a Part, once built, takes its stand-in's place.
class ProgramRallyParts
{
public:
    struct Results
    {
        RecordsDatabase& database;
        const ProfileSettings& settings;
        std::function<RunRecord()> currentRun;
        LivePages& livePages;
        std::function<LiveConnection()> connection;
        std::function<void()> refreshRecordsPanel;
    };

    explicit ProgramRallyParts(Results results);

    RallyParts& parts() { return m_parts; }

private:
    PartsNotYetBuilt m_notYetBuilt;
    BestGapNotShown m_bestGap;
    ChronosRunRecords m_records;
    BestSplitComparison m_splits;
    LiveResultPagesOnPane m_live;
    RallyParts m_parts;
};

} // namespace pb
