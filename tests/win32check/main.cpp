// Links the platform backend; each seam adds a call here so that its Win32 symbols must exist.
#include <cstdio>

#include "platform/ProcessIdentity.h"
#include "platform/RegistryReader.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

int main()
{
    const auto self = pb::platform::currentProcessId();
    const auto path = pb::platform::processExecutablePath(self);
    std::printf("platform backend links: %s\n", path ? path->c_str() : "?");

    const auto store = pb::platform::createSettingsStore();
    const auto profile = store->readValue("Pitboard2010", "LastProfil", "Profil");
    std::printf("last profile: %s\n", profile ? profile->c_str() : "(none)");

    const auto instance = pb::platform::createSingleInstance();
    std::printf("another copy running: %d\n", instance->otherCopyRunning() ? 1 : 0);
    const auto registry = pb::platform::createRegistryReader("");
    const auto packVersion =
        registry->readMachineString("Software\\SCi Games\\Richard Burns Rally\\Eyoda7698\\Packs", "PackA");
    std::printf("pack version: %s\n", packVersion ? packVersion->c_str() : "(none)");
    return 0;
}
