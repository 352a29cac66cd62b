// Links the platform backend; each seam adds a call here so that its Win32 symbols must exist.
#include <cstdint>
#include <cstdio>

#include "platform/ConnectionResetWatch.h"
#include "platform/GameProcess.h"
#include "platform/MachineIdentity.h"
#include "platform/ProcessIdentity.h"
#include "platform/ProcessMemory.h"
#include "platform/RegistryReader.h"
#include "platform/SettingsStore.h"
#include "platform/ShortPath.h"
#include "platform/SingleInstance.h"
#include "platform/SystemClock.h"
#include "platform/TopLevelWindows.h"

// Each result is printed as a 0/1 flag or a short text, so a run shows that the calls reached
// their Win32 code; main always returns 0.
int main()
{
    const auto self = pb::platform::currentProcessId();
    // When no path is found, the later calls get an empty string instead, so one failed lookup
    // does not stop the rest.
    const auto path = pb::platform::processExecutablePath(self);
    std::printf("platform backend links: %s\n", path ? path->c_str() : "?");
    std::printf("running: %d, start time: %d, user numbered: %d, short path: %s\n",
                pb::platform::processIsRunning(self) ? 1 : 0, pb::platform::processStartTime(self) ? 1 : 0,
                pb::platform::currentUserId() ? 1 : 0,
                pb::platform::shortPathName(path ? *path : std::string()).c_str());

    const auto store = pb::platform::createSettingsStore();
    // The value may be absent, and "(none)" is printed then.
    const auto profile = store->readValue("Pitboard2010", "LastProfil", "Profil");
    std::printf("last profile: %s\n", profile ? profile->c_str() : "(none)");

    const auto instance = pb::platform::createSingleInstance();
    std::printf("another copy running: %d\n", instance->otherCopyRunning() ? 1 : 0);
    // Game process seam: nothing is written or ended here, the calls only have to link.
    auto game = pb::platform::createGameProcess(path ? *path : std::string());
    game->attachGameWindow();
    std::uint8_t word[4]{};
    const bool present = game->isGameWindowPresent();
    // The read fills the four-byte buffer, but only whether it succeeded is printed, not the
    // bytes.
    const bool readOk = game->read(0x165FC68, word);
    const bool front = game->isGameForeground();
    const auto windows = pb::platform::createTopLevelWindows();
    const auto titled = windows->find(pb::platform::GameWindowTitle);
    // owner stays empty when no window has the title, which also keeps the branch below from
    // running.
    const auto owner = titled ? titled->owner : std::nullopt;
    std::uint8_t own[4]{};
    pb::platform::ProcessMemoryAccess selfMemory(path ? *path : std::string());
    // Reads this process's own memory, four bytes at the address of word, into own; a failed
    // attach skips the read through short-circuiting.
    const bool selfRead = selfMemory.attach(self) && selfMemory.read(reinterpret_cast<std::uintptr_t>(&word),
                                                                     std::span<std::uint8_t>(own));
    // Entering the branch needs owner, which in turn needs titled, so titled->handle inside is
    // never reached on an empty result.
    if (present && front && owner && *owner == 0) {
        // Never taken: keeps the writing calls linked without running them.
        (void)game->write(0, word);
        (void)game->pressKey(pb::platform::GameKey::Enter);
        (void)game->setCloseCommandEnabled(true);
        (void)game->terminateGameProcess();
        (void)game->terminateByWindowTitle("");
        (void)windows->requestClose(titled->handle);
        (void)selfMemory.write(0, word);
        (void)pb::platform::terminateProcess(0, "");
        (void)pb::platform::setSystemLocalTime({2024, 5, 1, 12, 0, 0});
    }
    // The bools are promoted to int for %d, so each prints as 0 or 1.
    std::printf("game window: %d, read: %d, own read: %d\n", present, readOk, selfRead);
    const auto machine = pb::platform::makeSystemMachineIdentity();
    const auto name = machine->computerName();
    // Only the computer name is printed in full; the other identity values show as yes or no,
    // depending on whether each was found.
    std::printf("machine identity: %s, mac %s, volume %s, disk %s\n", name ? name->c_str() : "?",
                machine->macAddress() ? "yes" : "no", machine->volumeSerial() ? "yes" : "no",
                machine->firstDisk() ? "yes" : "no");
    const auto registry = pb::platform::createRegistryReader("");
    // The value may be missing on a machine without that key, and "(none)" is printed then.
    const auto packVersion =
        registry->readMachineString("Software\\SCi Games\\Richard Burns Rally\\Eyoda7698\\Packs", "PackA");
    std::printf("pack version: %s\n", packVersion ? packVersion->c_str() : "(none)");
    pb::platform::ConnectionResetWatch resetWatch;
    // Passing -1 only exercises the call; the line below prints whatever the watch reports for it.
    resetWatch.watch(-1);
    std::printf("connection reset seen: %d\n", resetWatch.wasReset() ? 1 : 0);
    return 0;
}
