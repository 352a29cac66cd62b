#pragma once

#include <functional>

#include <QString>

#include "app/ShutDown.h"

namespace pb {

class PackageArchives;
class Processes;
class ProgramLauncher;
class Waiter;

// The shut-down's housekeeping done by the game preparation's own routines over the game folder.
// The file routines skip what fails as they always do; the system archive says whether it was
// put back.
class PrepShutDownHousekeeping final : public ShutDownHousekeeping
{
public:
    struct Deps
    {
        QString gamePath;
        Processes& processes;
        const ProgramLauncher& launcher; // where the game folder's tool programs are
        PackageArchives& archives;
        Waiter& waiter;
        std::function<int()> packPosition; // the pack list's position: 0 is the game's own cars
        int pauseMs = 1000;
    };

    explicit PrepShutDownHousekeeping(Deps deps) : m_d(std::move(deps)) {}

    void stopRatioTool() override;
    void RestoreBasicSounds() override;
    void DeleteLightPlugin() override;
    void CleanMiscFolder() override;
    Status ExtractSystem() override;
    Status StashSavedGames(const QString& pack, const QString& modWord) override;
    Status RestoreNormalSavedGames() override;
    Status StashTrackFolders(const QString& mode) override;

private:
    Deps m_d;
};

} // namespace pb
