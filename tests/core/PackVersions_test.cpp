/*
 * Tests check three things. Version strings are compared by their leading numbers. The pack and
 * stage-pack checks combine installed versions from a fake registry with required versions from a
 * Config_P.ini written into a temporary game folder. The Wine registry file path comes from a
 * stored setting, or else from WINEPREFIX.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/PackVersions.h"
#include "fakes/FakeRegistryReader.h"
#include "fakes/FakeSettingsStore.h"

using namespace pb;

TEST(PackVersions, InstalledAgainstRequiredVersion)
{
    struct Case
    {
        const char* installed;
        const char* required;
        bool current;
    };
    // Rows with digits compare as numbers, and rows without digits compare by first character. The
    // last row uses 20-digit values, too large for a 64-bit integer, and still expects the larger
    // one to count as current.
    const Case cases[] = {
        {"2.1", "2.0", true},
        {"2.0", "3", false},
        {"1.9", "1.10", true}, // only the leading numbers count
        {"10", "9", true},     // numbers, not first characters
        {"9", "10", false},
        {"010", "9", true},
        {"", "1", false},
        {" 2", "1", false},
        {"-1", "1", false},
        {"3", "", true},
        {"", "", false},
        {"B", "A", true}, // no digits: first characters by code
        {"A", "B", false},
        {"2", "v1", false}, // '2' is below 'v'
        {"99999999999999999999", "99999999999999999998", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isVersionCurrent(QString::fromLatin1(c.installed), QString::fromLatin1(c.required)),
                  c.current)
            << "installed \"" << c.installed << "\" required \"" << c.required << "\"";
    }
}

TEST(PackVersions, PackAndStagePackChecksReadTheRegistryAndThePackConfiguration)
{
    QTemporaryDir game;
    ASSERT_TRUE(QDir(game.path()).mkpath(QStringLiteral("Eyoda7698")));
    QFile ini(QDir(game.path()).filePath(QStringLiteral("Eyoda7698/Config_P.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // PackA requires 2.0 and PackB requires 3. PackC has a section but no version, so it requires
    // nothing. The BTB section gives stage pack 3 a required version of 1.5.
    ini.write("[PackA]\r\nversion=2.0\r\n[PackB]\r\nversion=3\r\n[PackC]\r\n[BTB]\r\nStage3=1.5\r\n");
    ini.close();

    testkit::FakeRegistryReader registry;
    registry.setString(kPacksRegistryKey, "PackA", "2.1");
    registry.setString(kPacksRegistryKey, "packb", "2.9");
    registry.setString(kPacksRegistryKey, "PackC", "1");
    registry.setNotText(kPacksRegistryKey, "PackD");
    registry.setString(kStagePacksRegistryKey, "Pack3", "1.0");
    registry.setString(kStagePacksRegistryKey, "Pack4", "0.1");

    const QString config = packConfigPath(game.path());
    EXPECT_TRUE(IsPackVersionCurrent(registry, config, QStringLiteral("PackA")));
    EXPECT_FALSE(IsPackVersionCurrent(registry, config, QStringLiteral("PackB")));
    EXPECT_TRUE(IsPackVersionCurrent(registry, config, QStringLiteral("PackC")));  // nothing required
    EXPECT_FALSE(IsPackVersionCurrent(registry, config, QStringLiteral("PackD"))); // not a text value
    EXPECT_FALSE(IsPackVersionCurrent(registry, config, QStringLiteral("PackE"))); // not installed

    // Stage pack 3 has 1.0 installed against 1.5 required: the leading numbers 1 and 1 are equal,
    // so it counts as current. Stage pack 4 has no Stage4 key under BTB, so 0.1 is current. Stage
    // pack 5 has no registry value, so it is not current.
    EXPECT_TRUE(IsStagePackCurrent(registry, game.path(), QStringLiteral("3")));
    EXPECT_TRUE(IsStagePackCurrent(registry, game.path(), QStringLiteral("4")));
    EXPECT_FALSE(IsStagePackCurrent(registry, game.path(), QStringLiteral("5")));
}

TEST(PackVersions, WineRegistryFileComesFromTheSettingFirst)
{
    testkit::FakeSettingsStore store;
    // With no stored setting, the path is the prefix followed by "/system.reg". Once the setting
    // is written, it takes precedence over the variable.
    qputenv("WINEPREFIX", "/opt/prefix");
    EXPECT_EQ(wineRegistryPath(store), QStringLiteral("/opt/prefix/system.reg"));
    ASSERT_TRUE(store.writeValue("Pitboard2010", "Program", "WineRegistry", "/games/rbr/system.reg").ok());
    EXPECT_EQ(wineRegistryPath(store), QStringLiteral("/games/rbr/system.reg"));
    // The variable is removed so that later tests in the same process do not see it.
    qunsetenv("WINEPREFIX");
}
