#pragma once

#include "prep/StageStart.h"

namespace pb {

// The play-alone start: the game folder is prepared for the current free-play choice as for GO,
// then the game (index 0) or the alternative launcher RBRdll.exe (index 1) is opened while the
// rally flow's watchers stay idle. Nothing is sent and no times row is added.
class PlayAloneStart
{
public:
    explicit PlayAloneStart(StartContext context);

    // The two start buttons of the choice panel: RBRdll.exe does not start at night from here (a
    // beep, and its button is disabled).
    void cmdRBRPlay_Click(int index);
    // The two "Play alone" menu entries.
    void Simple_play_Click(int index);

private:
    StartContext m_context;
};

// The six tool programs of the game folder, opened through the launcher; a missing program opens
// nothing and tells nothing.
class ToolLaunchers
{
public:
    explicit ToolLaunchers(const ProgramLauncher& launcher) : m_launcher(launcher) {}

    void cmdRBRWrong_Click() { open("RBRWRONG+TYRE.exe"); }
    void PaceNotes_Click() { open("PaceNotesManager.exe"); }
    void SetupManager_Click() { open("SETUP_MANAGER2.exe"); }
    void SkinManager_Click() { open("SKINS_MANAGER2.exe"); }
    void SendReplays_Click() { open("SendReplays.exe"); }
    void SendTimes_Click() { open("SendTimes.exe"); }

private:
    void open(const char* program);

    const ProgramLauncher& m_launcher;
};

} // namespace pb
