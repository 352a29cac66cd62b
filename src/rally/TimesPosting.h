#pragma once

#include <memory>

#include "core/Result.h"
#include "rally/ReportOutbox.h"
#include "rally/RunReports.h"

namespace pb {

class HttpTransfer;
class LiveResultPages;
class MessageTexts;
class Prompter;
class RallyMenus;
class StageTable;
struct ChoicePanelControls;
struct InstalledRally;
struct RallyConfig;
struct RallyState;

// The result of stage `stage` sent again (post_time.asp): what the session record holds of it.
ReportRequest stageTimeRequest(const InstalledRally& rally, const RallyConfig& config, int stage,
                               const QString& baseUrl);

// What the manual posting works with besides the rally state.
struct TimesPostingDeps
{
    const RallyConfig& config;
    HttpTransfer& transfer; // its own: a manual send never takes the window's transfer from a report
    Prompter& prompter;
    const MessageTexts& messages;
    RallyMenus& menus;
    LiveResultPages& live;
    const ChoicePanelControls& choices;
    const StageTable& stages;
};

// The "Live" menu's "Send Stage Time" and "Post All Times", and the all-times page of the
// session close. While a rally is open they send its results; after the reset they send those
// of the rally that was closed last, so that a close that failed can be sent again.
class TimesPosting
{
public:
    TimesPosting(RallyState& state, TimesPostingDeps deps);
    ~TimesPosting();

    // Each waits for the server, letting events run: while one does, both menu entries are held
    // off and a second click does nothing, so nothing is posted twice.
    void PostTime_Click();
    void PostAllTimes_Click();
    // Whether one of the two waits for the server now.
    bool isPosting() const { return m_posting; }

    // The result of the last stage again. Returns whether the server accepted it ("ok"); quiet
    // shows no message box.
    bool PostStageTime(bool quiet);
    // Every result of the rally. A refusal shows its box even when quiet; quiet hides only the
    // error box of an all-times page that did not reach the server.
    Status PostAllStageTimes(bool quiet);

    // The all-times request of the rally (keeping its address for the archive's shortcut), and
    // what its answer means, shown as the menu or the close shows it.
    ReportRequest allTimesRequest(const InstalledRally& rally);
    Status allTimesAnswered(const ReportOutbox::Answer& answer, bool quiet);

    // The session close keeps the rally it closes for the two commands.
    void keepClosedRally(const InstalledRally& rally);

private:
    const InstalledRally* postedRally() const;
    template <typename Send> void postFromMenu(Send send);

    RallyState& m_state;
    TimesPostingDeps m_d;
    std::unique_ptr<InstalledRally> m_closed;
    bool m_posting = false;
};

} // namespace pb
