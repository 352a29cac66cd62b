/*
 * Runs a generator program that builds a game folder and a Wine registry file in a temporary
 * folder, then drives PackageArchives with a real archiver and process runner over that folder.
 * The installation check and each extraction (config, game files, a pack, a mod pack, physics, a
 * physics set, fog, a mod archive, night and system) must succeed with no install errors and no
 * prompts. The generated system.reg is then read to check which pack and stage-pack versions count
 * as current.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "core/Archiver.h"
#include "core/InstallErrors.h"
#include "core/PackVersions.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeWaiter.h"
#include "fakes/RecordingInstallationExit.h"
#include "platform/RegistryReader.h"
#include "prep/PackageArchives.h"

using namespace pb;

// The whole road on the stand-in generator's package: start-up checks, a stage's extractions and
// the pack version checks against its Wine registry.
TEST(StandinPackage, StartUpAndAStageUnpackCleanlyAndPackVersionsFollowTheRegistry)
{
    QTemporaryDir out;
    QProcess generator;
    generator.start(QStringLiteral(PB_BINARY_DIR "/testkit/gamefolder/standin-gamefolder"),
                    {QStringLiteral("--out"), out.filePath(QStringLiteral("gen"))});
    // The generator gets 120 s and must exit with code 0; on failure its error output is shown.
    ASSERT_TRUE(generator.waitForFinished(120000) && generator.exitCode() == 0)
        << generator.readAllStandardError().toStdString();
    const QString game = out.filePath(QStringLiteral("gen/RBR"));
    const QString temp = out.filePath(QStringLiteral("tmp"));
    // The folder for extractions is created before any archive is opened.
    ASSERT_TRUE(QDir().mkpath(temp));

    InstallErrors installErrors;
    // Process running is real here, with the default waiter, while the package's own prompter and
    // waiter are fakes.
    QtProcessRunner runner(defaultWaiter());
    Processes processes(runner, defaultWaiter(), installErrors);
    const Result<QString> program = findArchiver({}, game);
    // The archiver must be found for the generated folder; every later step runs it.
    ASSERT_TRUE(program.ok());
    Archiver archiver(processes, *program);
    testkit::FakePrompter prompter;
    testkit::FakeWaiter waiter;
    testkit::RecordingInstallationExit exit;
    PackageArchives package({.archiver = archiver,
                             .prompter = prompter,
                             .waiter = waiter,
                             .installErrors = installErrors,
                             .installationExit = exit},
                            game, temp,
                            {QStringLiteral("test-package-pw"), QStringLiteral("test-container-pw")});

    package.CheckInstallation();
    // ExtractConfig yields the version text, which must match the expected text exactly.
    const Result<QString> version = package.ExtractConfig();
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(*version, QStringLiteral("for 2010.06"));
    EXPECT_TRUE(package.ExtractGameFiles().ok());
    EXPECT_TRUE(package.ExtractPackFile(QStringLiteral("WRC2008")).ok());
    EXPECT_TRUE(package.ExtractModPack(QStringLiteral("W")).ok());
    EXPECT_TRUE(package.ExtractPhysics(QStringLiteral("W"), 2).ok());
    EXPECT_TRUE(package.ExtractPhysicsSet(QStringLiteral("WRC2008"), QStringLiteral("_w")).ok());
    EXPECT_TRUE(package.ExtractFog(QStringLiteral("2")).ok());
    EXPECT_TRUE(package.ExtractModArchive(QStringLiteral("W")).ok());
    EXPECT_TRUE(package.ExtractNight().ok());
    EXPECT_TRUE(package.ExtractSystem().ok());
    // Empty install errors and no prompts show every step passed without complaint.
    EXPECT_EQ(installErrors.text(), QString());
    EXPECT_TRUE(prompter.prompts().empty());

    auto registry =
        platform::createRegistryReader(out.filePath(QStringLiteral("gen/prefix/system.reg")).toStdString());
    const QString config = packConfigPath(game);
    // Three packs must be current in the registry, while "Historic" must not be.
    for (const char* pack : {"WRC2008", "GroupB", "S1600"}) {
        EXPECT_TRUE(IsPackVersionCurrent(*registry, config, QString::fromLatin1(pack))) << pack;
    }
    EXPECT_FALSE(IsPackVersionCurrent(*registry, config, QStringLiteral("Historic")));
    // Stage packs 1 through 5 are checked one by one, each by its number as text.
    for (int stagePack = 1; stagePack <= 5; ++stagePack) {
        EXPECT_TRUE(IsStagePackCurrent(*registry, game, QString::number(stagePack))) << stagePack;
    }
}
