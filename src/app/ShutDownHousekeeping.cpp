/*
 * Passes each shut-down housekeeping step on to the game preparation's routine over the game
 * folder held in the deps. Only the system archive's extraction passes a real result on; the
 * saved-games and track-folder steps report success once their routine returns, so
 * RestoreGameSetup counts them as done.
 */
#include "app/ShutDownHousekeeping.h"

#include "core/Processes.h"
#include "core/ProgramLauncher.h"
#include "core/TrackFolders.h"
#include "prep/CarSounds.h"
#include "prep/GameFolderHousekeeping.h"
#include "prep/PackageArchives.h"

namespace pb {

void PrepShutDownHousekeeping::stopRatioTool()
{
    // Only the ratio tool of the game folder is ended, never another program with that title.
    (void)m_d.processes.KillProcessByWindowTitle(
        QStringLiteral("Tarvo3DRatio"), m_d.launcher.programPath(QStringLiteral("Tarvo3DRatio.exe")));
}

void PrepShutDownHousekeeping::RestoreBasicSounds()
{
    // Without a pack-position callback, position 0 is passed, which the deps call the game's own
    // cars.
    pb::RestoreBasicSounds(m_d.gamePath, m_d.packPosition ? m_d.packPosition() : 0, m_d.waiter, m_d.pauseMs);
}

void PrepShutDownHousekeeping::DeleteLightPlugin()
{
    pb::DeleteLightPlugin(m_d.gamePath);
}

void PrepShutDownHousekeeping::CleanMiscFolder()
{
    pb::CleanMiscFolder(m_d.gamePath);
}

Status PrepShutDownHousekeeping::ExtractSystem()
{
    return m_d.archives.ExtractSystem();
}

Status PrepShutDownHousekeeping::StashSavedGames(const QString& pack, const QString& modWord)
{
    pb::StashSavedGames(m_d.gamePath, pack, modWord, m_d.waiter);
    return Status::success();
}

Status PrepShutDownHousekeeping::RestoreNormalSavedGames()
{
    pb::RestoreNormalSavedGames(m_d.gamePath);
    return Status::success();
}

Status PrepShutDownHousekeeping::StashTrackFolders(const QString& mode)
{
    (void)pb::StashTrackFolders(m_d.gamePath, mode);
    return Status::success();
}

} // namespace pb
