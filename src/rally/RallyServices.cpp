#include "rally/RallyServices.h"

#include <chrono>

#include "core/GameMemory.h"
#include "core/GameMemoryMap.h"
#include "core/Waiter.h"

namespace pb {
namespace {

// The game's end-of-stage menu in list B: while the game still shows it, its process lives.
constexpr int EndOfStageMenu = 17;

} // namespace

// The car-block offsets whose values a cumulative-damage rally carries from stage to stage, in
// the order they are saved and restored. Almost all are one past a multiple of four, as the game
// lays the values out; they are used as they stand.
const char* const DamageOffsetList =
    "1161,1157,1153,1149,1145,1141,1137,1133,1129,1125,1121,1117,1113,1109,1105,1101,1097,1093,1089,1085,"
    "1081,1077,1073,1069,1065,1061,1057,1053,1049,1045,1041,1037,1033,1029,1025,1021,1017,1013,1009,1005,"
    "1001,997,993,989,985,969,965,961,957,953,949,945,941,937,933,917,909,905,897,893,881,869,865,861,857"
    ",853,849,845,841,837,833,829,825,821,817,813,809,805,801,797,793,789,785,781,777,773,769,765,761,757"
    ",753,749,745,741,737,733,729,725,721,717,713,709,705,701,697,693,689,685,681,677,673,669,665,661,657"
    ",653,649,645,641,637,633,629,625,621,617,613,609,605,601,597,593,589,585,581,577,573,569,565,561,557"
    ",553,549,545,541,537,533,529,525,521,517,513,509,505,501,497,493,489,485,481,477,473,469,465,461,457"
    ",453,449,445,441,437,433,429,425,421,417,413,409,405,401,397,393,389,385,381,377,373,369,365,361,357"
    ",353,349,345,341,337,333,329,325,321,317,313,309,305,301,297,293,289,285,281,277,273,269,265,261,257"
    ",253,249,245,241,237,233,229,225,221,217,141,137,133,129,125,120,113,109,105,101,97,93,89,85,81,77,7"
    "3,69,65,61,57,53,49,45,41,37,33,29,25,21,17,13,9,5,1";

std::optional<std::vector<std::int32_t>> parseDamageOffsets(const QString& list)
{
    std::vector<std::int32_t> offsets;
    const QString trimmed = list.trimmed();
    if (trimmed.isEmpty()) {
        return offsets;
    }
    for (const QString& item : trimmed.split(QLatin1Char(','))) {
        bool ok = false;
        const int value = item.trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
        offsets.push_back(value);
    }
    return offsets;
}

RallyFlowServices::RallyFlowServices(RallyState& state, GameMemory& memory, GameMemoryMap& map,
                                     Waiter& waiter, RallyWindow& window, int& closeMode,
                                     const int& pauseMode, QObject* parent)
    : QObject(parent), m_state(state), m_memory(memory), m_map(map), m_waiter(waiter), m_window(window),
      m_closeMode(closeMode), m_pauseMode(pauseMode)
{
    m_timeTimer.setInterval(1000);
    connect(&m_timeTimer, &QTimer::timeout, this, [this] { TimeTimer_Timer(); });
}

Status RallyFlowServices::EndSession(bool paneFlag)
{
    setTimeTimerEnabled(false);
    m_window.setStartButtons(QStringLiteral("Standby"), false);

    // The game may hold the files of the stage; nothing moves on until its window is gone.
    while (!m_waiter.waitUntil([this] { return !m_memory.IsGameWindowPresent(); }, std::chrono::seconds(1))) {
    }

    Status reports = Status::success();
    if (m_state.RallyInProgress) {
        reports =
            Status::failure(QStringLiteral("The closing reports of rally %1 were not sent: the rally flow "
                                           "that sends them is not available.")
                                .arg(m_state.RallyId));
    }

    m_window.enableToolIcons();
    m_state.RallyInProgress = false;
    m_state.CurrentStage = 0;
    m_state.StageCount = 0;
    m_state.RallyId.clear();
    m_state.PagePrefix.clear();
    m_state.InfoReport.clear();
    m_state.RunPending = false;
    m_state.StageFinished = false;
    m_state.SkipInGame = false;
    m_state.BtbStart = false;
    m_state.BtbFixedChoice = false;
    m_window.resetRallyPanes();

    m_window.setStartButtons(QStringLiteral("GO"), true);
    m_window.setHourButtonEnabled(true);
    m_window.setSimplePlayEnabled(true);
    m_window.unlockStageChoices();
    m_window.showChronoRecords();
    m_window.refreshDriverPanel();
    if (paneFlag) {
        m_window.hideLivePanes();
    }
    return reports;
}

bool RallyFlowServices::stillAtEndMenu()
{
    // A list that cannot be read belongs to a game that is gone.
    return m_map.FindCurrentEntryB() == EndOfStageMenu;
}

bool RallyFlowServices::killByTitle()
{
    return m_memory.KillGameByWindowTitle();
}

bool RallyFlowServices::terminateById()
{
    return m_memory.TerminateGameProcess();
}

void RallyFlowServices::CloseGameProcess()
{
    // Way 0 ends the game by its window title, way 1 by its process id. The remembered way goes
    // first; while the game still shows its end-of-stage menu the other way is tried, then the
    // first once more, and the way that was used last is remembered for the next close. Any
    // other remembered value tries the id, then the title.
    const auto closeBy = [this](int way) {
        (void)(way == 0 ? killByTitle() : terminateById());
        m_closeMode = way;
    };
    const auto wait = [this] { m_waiter.sleep(std::chrono::milliseconds(m_pauseMode)); };
    const bool known = m_closeMode == 0 || m_closeMode == 1;
    const int first = known ? m_closeMode : 1;
    const int tries = known ? 3 : 2;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0) {
            if (!stillAtEndMenu()) {
                return;
            }
            wait();
        }
        closeBy(attempt % 2 == 0 ? first : 1 - first);
    }
}

void RallyFlowServices::LoadDamageOffsets()
{
    const auto offsets = parseDamageOffsets(QString::fromLatin1(DamageOffsetList));
    if (!offsets) {
        return;
    }
    m_state.CarDamageTable.clear();
    m_state.CarDamageTable.reserve(offsets->size());
    for (const auto offset : *offsets) {
        m_state.CarDamageTable.push_back({offset, 0});
    }
}

void RallyFlowServices::setTimeTimerEnabled(bool enabled)
{
    if (enabled) {
        m_timeTimer.start();
    } else {
        m_timeTimer.stop();
    }
}

void RallyFlowServices::TimeTimer_Timer()
{
    if (m_memory.IsGameWindowPresent() || m_state.RallyInProgress) {
        return; // the countdown to a rally's start comes with the rally flow
    }
    m_window.showBaseCaption();
    m_timeTimer.setInterval(1000);
    m_state.RunPending = false;
    m_window.setStartButtons(QStringLiteral("GO"), true);
    m_window.setSimplePlayEnabled(true);
}

} // namespace pb
