#pragma once

#include <functional>
#include <vector>

#include "core/Result.h"
#include "rally/RallyParts.h"
#include "results/OfficialArchive.h"

namespace pb {

namespace platform {
class MachineIdentitySource;
}
class IdleSessionTimer;
class InstallErrors;
class ReportOutbox;
class Scheduler;
class StageTable;
class TimesPosting;
class TimesTable;
struct ChoicePanelControls;
struct RallyConfig;
struct RallyState;

// The official archive of the close, as the results build it.
class OfficialArchiveSaver
{
public:
    virtual ~OfficialArchiveSaver() = default;
    virtual Result<OfficialArchiveBuilt> SaveOfficialArchive(const OfficialArchiveInput& input,
                                                             bool silent) = 0;
};

// The results' archive behind that interface.
class ResultsArchiveSaver final : public OfficialArchiveSaver
{
public:
    explicit ResultsArchiveSaver(OfficialArchive& archive) : m_archive(archive) {}
    Result<OfficialArchiveBuilt> SaveOfficialArchive(const OfficialArchiveInput& input, bool silent) override
    {
        return m_archive.SaveOfficialArchive(input, silent);
    }

private:
    OfficialArchive& m_archive;
};

// Whether the session ran a stage: one past stage 1, or stage 1 of which the game showed the
// start, a split or the finish.
bool sessionRanAStage(const RallyState& state);

// What the close works with besides the rally state.
struct SessionCloseDeps
{
    const RallyConfig& config;
    ReportOutbox& outbox;
    Scheduler& scheduler;
    TimesPosting& posting;
    OfficialArchiveSaver& archive;
    const InstallErrors& installErrors;
    const platform::MachineIdentitySource& machine;
    const TimesTable& times;
    LiveResultPages& live;
    const ChoicePanelControls& choices;
    const StageTable& stages;
    IdleSessionTimer& idle;
    QString gamePath;
};

// The reports that close a rally or session: the short close when no stage was run; otherwise
// the all-times page and, for an official rally, the official archive, the anomaly report and the
// full close with the times table, the machine identity and the installation problems; then the
// live results of the last stage. Each waits for the one before it; done hears whether all went
// out. The idle timer restarts after every session reset.
class SessionCloser final : public SessionClose
{
public:
    SessionCloser(RallyState& state, SessionCloseDeps deps);

    void PostSessionClose(std::function<void(Status)> done) override;
    void restartIdleTimer() override;

private:
    void afterAllTimes(Status allTimes, std::function<void(Status)> done);
    void officialClose(Status sofar, std::function<void(Status)> done);
    void showLastStage();

    RallyState& m_state;
    SessionCloseDeps m_d;
};

} // namespace pb
