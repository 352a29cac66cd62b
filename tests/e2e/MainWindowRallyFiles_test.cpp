// What an official rally leaves behind once it is closed, through the program's own main window:
// the official archive the close builds with the real 7-Zip in a fresh installation (opened again
// with the program's own password), the
// times saved as HTML and CSV from the File menu, and the records panel, each compared with the
// times the stand-in game drove.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QToolButton>

#include "app/ui/MainMenus.h"
#include "core/Archiver.h"
#include "core/InstallErrors.h"
#include "core/Waiter.h"
#include "e2e/support/MainWindowRallySteps.h"
#include "results/OfficialArchive.h"

namespace {

using namespace pb;
using testkit::spinUntil;

const char* const kRallyScenario = R"([rally Summer_Rally]
carchoice = 1
next = {clock+25}
stage = 1§0§1§0§{clock+25}§0§0§WRC2008§2§901§0
stage = 1§1§1§0§{clock+1800}§0§0§WRC2008§2§902§0
)";

// The files of a folder of the game with this suffix.
QStringList filesIn(const QString& folder, const QString& pattern)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({pattern}, QDir::Files)) {
        paths << QDir(folder).filePath(name);
    }
    return paths;
}

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

class MainWindowRallyFiles : public e2e::OfficialRallyTest
{
};

TEST_F(MainWindowRallyFiles, TheCloseBuildsTheOfficialArchiveAndTheTimesAreExportedAndRecorded)
{
    ASSERT_NO_FATAL_FAILURE(enter(QString::fromUtf8(e2e::kServerHead) + QString::fromUtf8(kRallyScenario),
                                  QString::fromUtf8(e2e::kDrivenStageScenario)));
    const QString rallyId = flow().state().rally.RallyId;
    ASSERT_FALSE(rallyId.isEmpty());
    ASSERT_NO_FATAL_FAILURE(play(1));
    ASSERT_NO_FATAL_FAILURE(play(2));
    ASSERT_NO_FATAL_FAILURE(e2e::waitForRallyClosed(rig));
    ASSERT_EQ(rig.timesList().size(), 2u);

    // The official archive, with no password set up: named after the driver and the rally, it opens
    // with the program's password and holds the times page with both stages' times.
    const QString archives = QDir(rig.gamePath()).filePath(QStringLiteral("My7zfiles"));
    const QString archive =
        QDir(archives).filePath(QStringLiteral("4711-driver_") + rallyId + QStringLiteral(".7z"));
    ASSERT_TRUE(QFile::exists(archive))
        << QDir(archives).entryList().join(' ').toStdString() << "; " << rig.promptTexts();
    const Result<QString> archiver = findArchiver({}, rig.gamePath());
    ASSERT_TRUE(archiver.ok()) << archiver.status().message().toStdString();
    const Result<QString> password = LoadOfficialArchivePassword(rig.store);
    ASSERT_TRUE(password.ok()) << password.status().message().toStdString();
    QtProcessRunner runner(defaultWaiter());
    InstallErrors installErrors;
    Processes processes(runner, defaultWaiter(), installErrors);
    Archiver sevenZip(processes, *archiver);
    const Result<ProcessOutcome> extracted =
        sevenZip.run({QStringLiteral("e"), QStringLiteral("-so"), QStringLiteral("--"), archive,
                      QStringLiteral("4711-driver_") + rallyId + QStringLiteral(".html")},
                     *password, rig.dir.path());
    ASSERT_TRUE(extracted.ok()) << extracted.status().message().toStdString();
    EXPECT_EQ(extracted->exitCode, 0) << extracted->standardError.constData();
    const QString page = QString::fromLatin1(extracted->standardOutput);
    EXPECT_EQ(page.count(QStringLiteral("02:05.42")), 2) << page.toStdString();
    EXPECT_FALSE(sevenZip.listMembers(archive, QStringLiteral("wrong"), rig.dir.path()).ok())
        << "the archive opens without its password";
    EXPECT_FALSE(window().menus().action(QStringLiteral("SaveOfficialFile"))->isEnabled())
        << "packed by the close, whose rally is gone";

    // The times saved from the File menu, in the game's MyTimes folder.
    const QString timesFolder = QDir(rig.gamePath()).filePath(QStringLiteral("MyTimes"));
    window().menus().action(QStringLiteral("SaveTimesHTML"))->trigger();
    window().menus().action(QStringLiteral("ExportCSV"))->trigger();
    const QStringList html = filesIn(timesFolder, QStringLiteral("Times_*.html"));
    const QStringList csv = filesIn(timesFolder, QStringLiteral("Times_*.csv"));
    ASSERT_EQ(html.size(), 1) << rig.promptTexts();
    ASSERT_EQ(csv.size(), 1) << rig.promptTexts();
    for (const QString& path : {html.front(), csv.front()}) {
        SCOPED_TRACE(path.toStdString());
        const QString text = readAll(path);
        EXPECT_EQ(text.count(QStringLiteral("02:05.42")), 2) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("00:41.37")), 2);
        EXPECT_EQ(text.count(QStringLiteral("01:23.50")), 2);
        EXPECT_TRUE(text.contains(QStringLiteral("Summer Rally")));
    }

    // The records database holds the rally's runs: with the choice panel back on the tyre the
    // stages were driven on (the close leaves the list on another), the records panel shows them as
    // the session's best and the ideal time, none as practice; the mileage counts both stages.
    QWidget* records = window().pane(PaneSlot::RecordsPanel);
    ASSERT_NE(records, nullptr);
    auto* refresh = records->findChild<QToolButton*>(QStringLiteral("ChronoRefresh"));
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(rig.choose(QStringLiteral("Snow")));
    refresh->click();
    const auto shown = [records](const char* name) {
        const auto* label = records->findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QStringLiteral("(no label)");
    };
    const std::pair<const char*, const char*> expected[] = {
        {"LblSp1sess", "00:41.37"}, {"LblSp2sess", "01:23.50"}, {"LblFTsess", "02:05.42"},
        {"LblFTMTA", "02:05.42"},   {"LblFTreco", "--:--.--"},
    };
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(shown(name), QString::fromLatin1(text)) << name;
    }
    EXPECT_NE(shown("LblkmES"), QStringLiteral("-- km"));
    EXPECT_NE(shown("Lblkmtotal"), shown("LblkmES")) << "the mileage counts one stage only";
    EXPECT_EQ(rig.server.mismatches(), std::vector<std::string>{});
}

} // namespace
