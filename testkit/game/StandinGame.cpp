/*
 * Plays a Scenario against a GameImage, the memory the client reads and writes, and reports what
 * it sees. tick is the per-frame entry point. It applies the window's key and focus events to the
 * menus, restores pages whose unmap time is up and runs steps in order until one is still waiting.
 * It then checks the guard bytes after three text buffers and the text hook and cave, and shows a
 * pending message. A step's start time and snapshots are taken once, on the frame it begins, and a
 * failed write records m_failure so tick returns kExitStepFailed. stateText renders the image and
 * counters as key=value lines, and writeState stores them whole for a reader such as
 * readStateFile.
 */
#include "StandinGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pb::standin {

namespace {

// Where Enter leads in the game's menus when the scenario says nothing else. List A carries the
// menus before a stage (profile 82, main 0, 10, car choice 2, 11, then the stage's menu 12);
// list B the menus during a stage, where Enter stays put unless the scenario says otherwise.
int defaultEnterTarget(char list, int from)
{
    // List B has no default targets, so Enter there moves only where an onenter line says.
    if (list != 'A') {
        return -1;
    }
    switch (from) {
    case 82:
        return 0;
    case 0:
        return 10;
    case 10:
        return 2;
    case 2:
        return 11;
    case 11:
        return 12;
    case 132:
        return 2;
    default:
        return -1;
    }
}

std::string number(double value)
{
    // %g keeps six significant digits and drops trailing zeros: 2.5 prints as 2.5, 1234567 as
    // 1.23457e+06.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

template <typename T> std::string optionalText(const std::optional<T>& value)
{
    if (!value) {
        return "?";
    }
    // Floats go through %g; integer words are shown as signed 32-bit, so 0xFFFFFFFF prints as -1,
    // and an unreadable value as "?".
    if constexpr (std::is_same_v<T, float>) {
        return number(*value);
    } else {
        return std::to_string(static_cast<std::int64_t>(static_cast<std::int32_t>(*value)));
    }
}

} // namespace

// Each guard watches kGuardBytes starting just past the end of its buffer, where a write longer
// than the buffer lands first.
StandinGame::StandinGame(GameImage& image, Scenario scenario, std::string statePath, unsigned long processId)
    : m_image(image), m_scenario(std::move(scenario)), m_statePath(std::move(statePath)),
      m_processId(processId), m_guards{{"restartlabel", kRestartLabelBuffer + kRestartLabelBytes},
                                       {"starttext", kStartTextBuffer + kStartTextBytes},
                                       {"message", kMessageBuffer + kMessageBufferBytes}}
{}

void StandinGame::log(double now, const std::string& line) const
{
    // Every line is flushed at once, so a parent reading the output file sees it while the game
    // runs.
    std::printf("%8.3f %s\n", now, line.c_str());
    std::fflush(stdout);
}

std::optional<int> StandinGame::tick(double now, const std::vector<WindowEvent>& events)
{
    // Events are handled in arrival order, before any step runs this frame.
    for (WindowEvent event : events) {
        switch (event) {
        case WindowEvent::Enter:
            onEnter(now);
            break;
        case WindowEvent::Up:
            onUp(now);
            break;
        case WindowEvent::FocusGained:
            m_focused = true;
            break;
        case WindowEvent::FocusLost:
            m_focused = false;
            break;
        case WindowEvent::Closed:
            log(now, "window closed");
            // A close ends the run at once; events after it and the rest of the frame are skipped.
            return kExitEnded;
        }
    }

    // erase returns the next element, so the iterator advances only past entries that are kept.
    for (auto it = m_pendingRemaps.begin(); it != m_pendingRemaps.end();) {
        if (now >= it->first) {
            if (auto error = m_image.remapPage(it->second)) {
                m_failure = *error;
                return kExitStepFailed;
            }
            char where[16];
            // Logs the page's start: 0x165FC68 shows as 0x165F000.
            std::snprintf(where, sizeof where, "0x%X", it->second & ~0xFFFu);
            log(now, std::string("page back: ") + where);
            it = m_pendingRemaps.erase(it);
        } else {
            ++it;
        }
    }

    // Several steps can finish in one frame; the loop stops at the first one still waiting.
    while (m_stepIndex < m_scenario.steps.size()) {
        const Step& step = m_scenario.steps[m_stepIndex];
        if (!m_stepBegun) {
            m_stepBegun = true;
            m_stepStart = now;
            // Snapshots are taken before the step's first run, so waits compare against the image
            // as it was when the step began.
            beginStep(step);
            log(now, "line " + std::to_string(step.line) + ": " + step.source);
        }
        const bool done = runStep(step, now);
        // m_failure is checked before done, since a failed step returns false and would otherwise
        // look merely unfinished.
        if (!m_failure.empty()) {
            return kExitStepFailed;
        }
        // Quit ends the run after its empty action without advancing the index, so a later report
        // still names its line.
        if (step.kind == StepKind::Quit) {
            return kExitEnded;
        }
        if (!done) {
            break;
        }
        ++m_stepIndex;
        m_stepBegun = false;
    }

    // Inspection and messages run on every frame that did not end the run, even while a step is
    // waiting.
    inspect(now);
    showMessages(now);
    return std::nullopt;
}

void StandinGame::onEnter(double now)
{
    // Counted even outside the menus, so wait key sees every press.
    ++m_enterCount;
    // A state word of 1 marks the menus; in any other state Enter is only counted.
    if (m_image.u32(kGameBase + kOffState) != 1u) {
        log(now, "key enter (not in the menus)");
        return;
    }
    // While list A shows entry 12, keys go to list B; otherwise they go to list A.
    const char list = m_image.currentEntry('A') == 12 ? 'B' : 'A';
    const int from = m_image.currentEntry(list);
    const auto overridden = m_enterOverrides.find({list, from});
    // An onenter override wins over the default; a target of -1 from either keeps the menu where
    // it is.
    const int to = overridden != m_enterOverrides.end() ? overridden->second : defaultEnterTarget(list, from);
    // makeCurrent can also refuse the target, and then the menu stays as well.
    if (to < 0 || !m_image.makeCurrent(list, to)) {
        log(now, "key enter: menu " + std::string(1, list) + " stays at " + std::to_string(from));
        return;
    }
    log(now,
        "key enter: menu " + std::string(1, list) + " " + std::to_string(from) + " -> " + std::to_string(to));
}

void StandinGame::onUp(double now)
{
    // Counted before the state check, as in onEnter.
    ++m_upCount;
    if (m_image.u32(kGameBase + kOffState) != 1u) {
        log(now, "key up (not in the menus)");
        return;
    }
    // Up moves the selection one line up in the current menu.
    const char list = m_image.currentEntry('A') == 12 ? 'B' : 'A';
    const int current = m_image.currentEntry(list);
    // No value when the current entry of the list cannot be found.
    const auto entry = m_image.entry(list, current);
    if (!entry) {
        log(now, "key up: no current entry");
        return;
    }
    const auto line = m_image.u32(*entry + kOffEntryLine);
    // The line is read as signed, so the selection stops at 0 and a negative value is left alone.
    if (line && static_cast<std::int32_t>(*line) > 0) {
        m_image.putU32(*entry + kOffEntryLine, *line - 1);
    }
    log(now, "key up in menu " + std::string(1, list) + " " + std::to_string(current));
}

// Taken for every step, whatever its kind; only the snapshot its kind uses matters.
void StandinGame::beginStep(const Step& step)
{
    // What a waiting or gradual step compares against is taken when the step begins.
    m_keySnapshot = step.word == "up" ? m_upCount : m_enterCount;
    // For wait changed, the word at the step's address as the step begins; other steps leave the
    // address at 0.
    m_watchValue = m_image.u32(step.address);
    // Where a drive step starts; an unreadable distance counts as 0.
    m_driveFrom = m_image.f32(kGameBase + kOffDistance).value_or(0.0f);
}

// Shared by load and restart; go later sets the start phase from 7 to 0.
void StandinGame::newRunAtStart()
{
    m_image.putF32(kGameBase + kOffStartPhase, 7.0f);
    m_image.putF32(kGameBase + kOffDistance, 0.0f);
    m_image.putU32(kGameBase + kOffSplitCount, 0);
    m_image.putF32(kGameBase + kOffSplit1, 0.0f);
    m_image.putF32(kGameBase + kOffSplit2, 0.0f);
    m_image.putU32(kGameBase + kOffFinishFlag, 0);
    m_image.putF32(kGameBase + kOffFinalTime, 0.0f);
}

bool StandinGame::runStep(const Step& step, double now)
{
    // Time since the step began, used by sleep and drive.
    const double elapsed = now - m_stepStart;
    // Records the failure with the step's line and returns false, so a step can end in ok ||
    // fail(...).
    const auto fail = [&](const std::string& why) {
        m_failure = "line " + std::to_string(step.line) + ": " + why;
        return false;
    };
    switch (step.kind) {
    case StepKind::Sleep:
        // Immediate steps return true on the frame they begin, while waits return false until
        // their condition holds.
        return elapsed >= step.seconds;
    case StepKind::WaitMenu:
        return m_image.currentEntry(step.list) == step.index;
    case StepKind::WaitKey:
        return (step.word == "enter" ? m_enterCount : m_upCount) > m_keySnapshot;
    case StepKind::WaitChanged:
        return m_image.u32(step.address) != m_watchValue;
    case StepKind::Menu:
        // A refused entry fails the run.
        return m_image.makeCurrent(step.list, step.index) || fail("cannot set the menu");
    case StepKind::State:
        return m_image.putU32(kGameBase + kOffState, static_cast<std::uint32_t>(step.integer)) ||
               fail("cannot write the state word");
    case StepKind::Length:
        return m_image.putU32(kTrack + kOffStageLength, static_cast<std::uint32_t>(step.integer)) ||
               fail("cannot write the stage length");
    case StepKind::Load:
        // Load writes state 0 and the start values without checking the writes.
        m_image.putU32(kGameBase + kOffState, 0);
        newRunAtStart();
        return true;
    case StepKind::Go:
        return m_image.putF32(kGameBase + kOffStartPhase, 0.0f) || fail("cannot write the start phase");
    case StepKind::Distance:
        return m_image.putF32(kGameBase + kOffDistance, static_cast<float>(step.number)) ||
               fail("cannot write the distance");
    case StepKind::Drive: {
        // share runs from 0 to 1 over the step's seconds. Driving from 100 to 500 over 4 s writes
        // 200 at 1 s and 500 from 4 s on, when the step ends; a duration of 0 jumps at once.
        const double share = step.seconds <= 0 ? 1.0 : std::min(1.0, elapsed / step.seconds);
        m_image.putF32(kGameBase + kOffDistance,
                       static_cast<float>(m_driveFrom + (step.number - m_driveFrom) * share));
        return share >= 1.0;
    }
    case StepKind::Split: {
        // Splits 1 and 2 have their own time fields, and the split count is set to the split's
        // number.
        const GameAddress time = step.integer == 1 ? kOffSplit1 : kOffSplit2;
        return (m_image.putF32(kGameBase + time, static_cast<float>(step.number)) &&
                m_image.putU32(kGameBase + kOffSplitCount, static_cast<std::uint32_t>(step.integer))) ||
               fail("cannot write the split");
    }
    case StepKind::Finish: {
        // The stage length word is read as signed and written as the distance, so the run ends at
        // full length; an unreadable length gives 0.
        const float length =
            static_cast<float>(static_cast<std::int32_t>(m_image.u32(kTrack + kOffStageLength).value_or(0)));
        m_image.putF32(kGameBase + kOffDistance, length);
        return (m_image.putF32(kGameBase + kOffFinalTime, static_cast<float>(step.number)) &&
                m_image.putU32(kGameBase + kOffFinishFlag, 1)) ||
               fail("cannot write the finish");
    }
    case StepKind::EndMenu:
        // The end-of-stage menu is list A at 12 with list B at 17; && stops at the first failed
        // write.
        return (m_image.putU32(kGameBase + kOffState, 1) && m_image.makeCurrent('A', 12) &&
                m_image.makeCurrent('B', 17)) ||
               fail("cannot show the end-of-stage menu");
    case StepKind::Restart:
        newRunAtStart();
        // A restart puts the run values back and returns to the menus with list B at 0.
        return (m_image.putU32(kGameBase + kOffState, 1) && m_image.makeCurrent('A', 12) &&
                m_image.makeCurrent('B', 0)) ||
               fail("cannot restart");
    case StepKind::OnEnter:
        // A later onenter for the same list and entry replaces the earlier one.
        m_enterOverrides[{step.list, step.index}] = static_cast<int>(step.integer);
        return true;
    case StepKind::CarBlock:
        // "on" stores kCarBlock in the holder, and "off" stores 0.
        return m_image.putU32(kCarHolder + kOffCarBlock, step.integer != 0 ? kCarBlock : 0) ||
               fail("cannot write the car block pointer");
    case StepKind::Poke: {
        bool ok = false;
        if (step.word == "f32") {
            ok = m_image.putF32(step.address, static_cast<float>(step.number));
        } else if (step.word == "u8") {
            // u8 and i32 go through int64 first, so -1 writes 0xFF or 0xFFFFFFFF, and a fraction
            // is dropped toward zero.
            ok = m_image.putU8(step.address,
                               static_cast<std::uint8_t>(static_cast<std::int64_t>(step.number)));
        } else {
            ok = m_image.putU32(step.address,
                                static_cast<std::uint32_t>(static_cast<std::int64_t>(step.number)));
        }
        return ok || fail("cannot write there");
    }
    case StepKind::Unmap:
        // unmapPage's message becomes the step's failure.
        if (auto error = m_image.unmapPage(step.address)) {
            return fail(*error);
        }
        if (step.seconds > 0) {
            // tick restores the page once now reaches this time; with 0 seconds it waits for a
            // remap step.
            m_pendingRemaps.emplace_back(now + step.seconds, step.address);
        }
        return true;
    case StepKind::Remap:
        if (auto error = m_image.remapPage(step.address)) {
            return fail(*error);
        }
        return true;
    case StepKind::Focus:
        // Records the request and ends at once.
        m_focusRequested = true;
        return true;
    case StepKind::Quit:
        return true;
    }
    // Reached only for a kind the switch does not name.
    return true;
}

void StandinGame::fault(double now, const std::string& what)
{
    // Each distinct fault is logged and reported once, however many frames show it.
    if (std::find(m_faults.begin(), m_faults.end(), what) == m_faults.end()) {
        m_faults.push_back(what);
        log(now, "fault: " + what);
    }
}

void StandinGame::inspect(double now)
{
    for (Guard& guard : m_guards) {
        const std::string bytes = m_image.hex(guard.address, kGuardBytes);
        // heldStill compares with the previous frame's look, then stores the new one for the next
        // frame.
        const bool heldStill = bytes == std::exchange(guard.lastLook, bytes);
        // A guard counts as overrun only when it is readable, differs from kGuardPattern and is
        // unchanged across two frames, so a write in progress is not judged; once overrun it stays
        // so.
        if (!guard.overrun && heldStill && !bytes.empty() && bytes != kGuardPattern) {
            guard.overrun = true;
            fault(now, std::string("a write ran past the ") + guard.buffer + " buffer");
        }
    }
    // The game passes its text hook on every frame: with the jump there, it runs whatever the cave
    // holds at that moment. A client that writes the jump before the cave, or a wrong cave, sends
    // it into garbage; its text display is then gone for the rest of the run.
    std::string hook = m_image.hex(kTextHook, kOriginalTextHook.size() / 2);
    // hex gives two characters per byte, which is why the hook's byte count above is half its
    // text's length.
    std::string cave = m_image.hex(kTextCave, kTextCaveBytes);
    const bool heldStill = hook == m_hookLook && cave == m_caveLook;
    m_hookLook = hook;
    m_caveLook = cave;
    // Only two states are sound: the original hook, or the jump with the expected cave code
    // already in place.
    const bool sound = hook == kOriginalTextHook || (hook == kTextJump && cave == kTextCaveCode);
    if (!sound && !heldStill) {
        return; // perhaps a write in flight: judged at the next frame if it stays
    }
    m_hookSeen = std::move(hook);
    m_caveSeen = std::move(cave);
    // Fault is final, and no later state clears it. An unreadable hook gives empty text and leaves
    // the state as it was.
    if (m_patch == Patch::Fault || m_hookSeen.empty()) {
        return;
    }
    if (m_hookSeen == kOriginalTextHook) {
        m_patch = Patch::Off;
        return;
    }
    if (m_hookSeen != kTextJump) {
        m_patch = Patch::Fault;
        fault(now, "the text hook holds unknown code " + m_hookSeen);
        return;
    }
    // A jump is sound only when the whole cave equals kTextCaveCode.
    if (m_caveSeen == kTextCaveCode) {
        m_patch = Patch::On;
        return;
    }
    m_patch = Patch::Fault;
    // A cave of all zero bytes reads as missing, and anything else as wrong.
    fault(now, m_caveSeen.find_first_not_of('0') == std::string::npos
                   ? "the text hook jumps into a missing cave"
                   : "the text hook jumps into a wrong cave");
}

void StandinGame::showMessages(double now)
{
    // The game shows its message when the flag is up, then takes the flag down again. Without the
    // display patch the text shown is the game's own, not the client's.
    if (m_image.u8(kGameBase + kOffShowFlag) != 1) {
        return;
    }
    // Without the patch the flag is still lowered, so each raised flag counts once as hidden.
    if (m_patch != Patch::On) {
        m_image.putU8(kGameBase + kOffShowFlag, 0);
        ++m_messagesHidden;
        log(now, "message not shown: the display patch is not in place");
        return;
    }
    const auto pointer = m_image.u32(kGameBase + kOffMessagePtr);
    // A null pointer or an unreadable word leaves the last message empty.
    m_lastMessage = pointer ? m_image.text(*pointer, kMessageBufferBytes / 2) : std::string();
    ++m_messagesShown;
    m_image.putU8(kGameBase + kOffShowFlag, 0);
    const float seconds = m_image.f32(kGameBase + kOffDisplayTime).value_or(0.0f);
    // The display time is clamped to 0 to 60 seconds; NaN or infinity gives 0, so the message is
    // not reported as visible.
    m_messageVisibleUntil = now + (std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 60.0f) : 0.0f);
    log(now, "message shown: " + m_lastMessage);
}

std::string StandinGame::stateText(double now) const
{
    std::ostringstream out;
    const GameAddress base = kGameBase;
    // Each line is key=value, as readStateFile splits at the first '='.
    out << "pid=" << m_processId << "\n";
    out << "window=" << m_windowId << "\n";
    out << "focus=" << (m_focused ? 1 : 0) << "\n";
    // The line of the current step, or "done" after the last.
    out << "step="
        << (m_stepIndex < m_scenario.steps.size() ? std::to_string(m_scenario.steps[m_stepIndex].line)
                                                  : std::string("done"))
        << "\n";
    out << "keys.enter=" << m_enterCount << "\n";
    out << "keys.up=" << m_upCount << "\n";
    out << "state=" << optionalText(m_image.u32(base + kOffState)) << "\n";
    const int menuA = m_image.currentEntry('A');
    const int menuB = m_image.currentEntry('B');
    out << "menuA=" << menuA << "\n";
    out << "menuB=" << menuB << "\n";
    const auto entryA = m_image.entry('A', menuA);
    out << "menuA.line="
        << (entryA ? optionalText(m_image.u32(*entryA + (menuA == 82 ? kOffEntryLine82 : kOffEntryLine)))
                   : std::string("?"))
        << "\n";
    out << "phase=" << optionalText(m_image.f32(base + kOffStartPhase)) << "\n";
    out << "distance=" << optionalText(m_image.f32(base + kOffDistance)) << "\n";
    out << "length=" << optionalText(m_image.u32(kTrack + kOffStageLength)) << "\n";
    out << "splits=" << optionalText(m_image.u32(base + kOffSplitCount)) << "\n";
    out << "split1=" << optionalText(m_image.f32(base + kOffSplit1)) << "\n";
    out << "split2=" << optionalText(m_image.f32(base + kOffSplit2)) << "\n";
    out << "finish=" << optionalText(m_image.u32(base + kOffFinishFlag)) << "\n";
    out << "time=" << optionalText(m_image.f32(base + kOffFinalTime)) << "\n";
    out << "settings.track=" << optionalText(m_image.u32(kSettingTrack)) << "\n";
    out << "settings.car=" << optionalText(m_image.u32(kSettingCar)) << "\n";
    out << "settings.transmission=" << optionalText(m_image.u32(kSettingTransmission)) << "\n";
    out << "settings.weather=" << optionalText(m_image.u32(kSettingWeather)) << "\n";
    out << "settings.damage=" << optionalText(m_image.u32(kSettingDamage)) << "\n";
    out << "floatE10=" << optionalText(m_image.f32(kFloatE10)) << "\n";
    out << "floatE14=" << optionalText(m_image.f32(kFloatE14)) << "\n";
    out << "listA.flag70=" << optionalText(m_image.u32(kListA + kOffListFlag70)) << "\n";
    out << "messages=" << m_messagesShown << "\n";
    out << "messages.hidden=" << m_messagesHidden << "\n";
    out << "message=" << m_lastMessage << "\n";
    out << "message.visible=" << (now < m_messageVisibleUntil ? 1 : 0) << "\n";
    // The game reads the start text through two pointers; the client must set both.
    for (const auto& [key, offset] :
         {std::pair{"starttext", kOffStartText}, {"starttext2", kOffStartText2}}) {
        const auto startText = m_image.u32(base + offset);
        out << key << "="
            << (startText && *startText != 0 ? m_image.text(*startText, kStartTextBytes / 2) : "") << "\n";
    }
    std::string label;
    // The label sits behind two pointers, the HUD pointer and then the label address inside it;
    // either one missing gives an empty label.
    if (const auto hud = m_image.u32(kHudPtr)) {
        const std::uint32_t labelAddress = m_image.u32(*hud + kOffHudRestartLabel).value_or(0);
        label = labelAddress != 0 ? m_image.text(labelAddress, kRestartLabelBytes / 2) : std::string();
    }
    out << "restartlabel=" << label << "\n";
    out << "carblock=" << carBlockChanges() << "\n";
    out << "code.tyre=" << m_image.hex(kTyreSelector, 5) << "\n";
    out << "code.store=" << m_image.hex(kStoreInstruction, 8) << "\n";
    // Hook and cave show what inspect last accepted, not the raw bytes, so a write in flight does
    // not appear.
    out << "code.hook=" << m_hookSeen << "\n";
    out << "code.cave=" << m_caveSeen << "\n";
    out << "code.split1=" << m_image.hex(kSplitDisplay1, 8) << "\n";
    out << "code.split2=" << m_image.hex(kSplitDisplay2, 8) << "\n";
    out << "patch=" << (m_patch == Patch::On ? "on" : m_patch == Patch::Off ? "off" : "fault") << "\n";
    for (const Guard& guard : m_guards) {
        out << "guard." << guard.buffer << "=" << (guard.overrun ? "overrun" : "intact") << "\n";
    }
    std::string faults;
    for (const std::string& f : m_faults) {
        // Faults are joined with "; " in the order first seen.
        faults += (faults.empty() ? "" : "; ") + f;
    }
    out << "fault=" << faults << "\n";
    return out.str();
}

std::string StandinGame::carBlockChanges() const
{
    // Each run of bytes that differs from the game's own pattern, as "offset:HEX" (the offset in
    // decimal), runs separated by ",".
    std::string changes;
    GameAddress off = 0;
    // Walks the block once, skipping matching bytes and then extending a run while bytes differ;
    // bytes 4 and 5 changed give "4:" followed by those two bytes in hex.
    while (off < kCarBlockBytes) {
        if (m_image.u8(kCarBlock + off) == carBlockPatternByte(off)) {
            ++off;
            continue;
        }
        const GameAddress begin = off;
        while (off < kCarBlockBytes && m_image.u8(kCarBlock + off) != carBlockPatternByte(off)) {
            ++off;
        }
        // Appended piece by piece: GCC 12 (mingw-w64) misreads the one-expression form as an
        // overlapping copy (-Wrestrict).
        if (!changes.empty()) {
            changes += ',';
        }
        changes += std::to_string(begin);
        changes += ':';
        changes += m_image.hex(kCarBlock + begin, off - begin);
    }
    return changes;
}

void StandinGame::writeState(double now, bool force)
{
    // An empty path turns the report off.
    if (m_statePath.empty()) {
        return;
    }
    std::string text = stateText(now);
    // Unchanged text is not rewritten unless forced.
    if (!force && text == m_lastWritten) {
        return;
    }
    // Written aside and renamed, so that a reader never sees half a report.
    const std::string temporary = m_statePath + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        // A failed write leaves m_lastWritten as it was, so the next call tries again.
        if (!file.flush()) {
            std::fprintf(stderr, "standin-game: cannot write %s\n", temporary.c_str());
            return;
        }
    }
    // (std::filesystem replaces the old report on every system; std::rename does not on Windows.)
    std::error_code error;
    std::filesystem::rename(temporary, m_statePath, error);
    if (error) {
        std::fprintf(stderr, "standin-game: cannot rename to %s: %s\n", m_statePath.c_str(),
                     error.message().c_str());
        return;
    }
    // Remembered only after the rename succeeds, so a failed rename is retried on the next call.
    m_lastWritten = std::move(text);
}

} // namespace pb::standin
