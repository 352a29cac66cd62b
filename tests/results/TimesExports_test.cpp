/*
 * Checks the times exports in two layers. The text builders timesCsv, timesHtml and timesFileStamp
 * are compared with golden files in the test data folder. TimesExports writes those texts into the
 * MyTimes folder under a game folder and reports each outcome through a prompter. Rows are built
 * by row() from cells given in column order, and the titles come from a fresh TimesTable. Within a
 * TEST_F the fake prompter keeps every prompt, so each count of prompts depends on the calls made
 * before it in the same test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/Messages.h"
#include "fakes/FakePrompter.h"
#include "results/TimesExports.h"
#include "results/TimesTable.h"

using namespace pb;

namespace {

// Cells fill the row in column order from index 0 and are decoded as UTF-8, so the accented
// letters in twoRows arrive as single characters. Any column past the last given cell keeps what a
// default TimesRow holds.
TimesRow row(std::initializer_list<const char*> cells)
{
    TimesRow r;
    std::size_t i = 0;
    for (const char* cell : cells) {
        r.cells[i++] = QString::fromUtf8(cell);
    }
    return r;
}

// A finished run with an empty Penalty, and a run whose names hold a ";", a quote, markup and a
// letter above 0x7F.
std::vector<TimesRow> twoRows()
{
    return {
        row({"1042 - Demo Driver", "Audi Quattro S1", "Gravel Mod", "Group B Legends", "Col de Turini",
             "Good conditions", "01:00.00", "02:10.00", "03:00.00", "100", "05/08/2010 21:07:33",
             "Winter Cup", "1", "", "Finished", "Daylight"}),
        row({"1042 - Demo Driver", "Peugeot 205 \"T16\"", "Tarmac Mod", "Pack; B", "<b>Sévéra</b>",
             "Light Fog", "00:59.10", "--:--.--", "04:30.00", "37", "05/08/2010 21:15:02", "Winter Cup", "2",
             "Yes", "Retired", "Night"}),
    };
}

// The titles the table starts with, before a language file gives its own.
TimesColumnTitles builtInTitles()
{
    // A table on which setColumnTitle was never called still holds its built-in titles.
    return TimesTable().columnTitles();
}

QByteArray golden(const char* name)
{
    // PB_TEST_DATA_DIR is a string literal joined to "/" at compile time. If the file fails to
    // open, the test records the failure with the file's name and goes on, comparing against an
    // empty array.
    QFile file(QStringLiteral(PB_TEST_DATA_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(TimesExportsText, MatchTheGoldenFiles)
{
    // The path only appears in the HTML, where the title shows it. A fixed path keeps that output
    // the same wherever the test runs.
    const QString path = QStringLiteral("/games/RBR/MyTimes/Times_05_08_2010_21_07_33.html");
    EXPECT_EQ(timesCsv(builtInTitles(), twoRows()), golden("times-two-rows.csv"));
    EXPECT_EQ(timesCsv(builtInTitles(), {}), golden("times-empty.csv"));
    EXPECT_EQ(timesHtml(twoRows(), QStringLiteral("0.6"), path), golden("times-two-rows.html"));
    EXPECT_EQ(timesHtml({}, QStringLiteral("0.6"), path), golden("times-empty.html"));
}

TEST(TimesExportsText, CsvValuesStayInTheirColumns)
{
    const QByteArray csv = timesCsv(builtInTitles(), twoRows());
    // Cells 12, 13 and 14 are "1", "" and "Finished", so the empty Penalty shows as two separators
    // side by side.
    EXPECT_TRUE(csv.contains(";1;;Finished;")); // an empty Penalty
    EXPECT_TRUE(csv.contains(";\"Pack; B\";")); // quoted because of its ";"
    // A quote inside a value is doubled and the whole field is quoted: Peugeot 205 "T16" becomes
    // "Peugeot 205 ""T16""".
    EXPECT_TRUE(csv.contains(";\"Peugeot 205 \"\"T16\"\"\";"));
    // Each é becomes the single byte 0xE9. The markup has no ";" or quote in it, so it is neither
    // escaped nor quoted.
    EXPECT_TRUE(csv.contains(";<b>S\xE9v\xE9ra</b>;")); // Windows-1252, otherwise as it is
    // The stamp is day_month_year_hour_minute_second, zero-padded. 5 August 2010 at 21:07:33 gives
    // 05_08_2010_21_07_33, the same text that names the files below.
    EXPECT_EQ(timesFileStamp(QDateTime(QDate(2010, 8, 5), QTime(21, 7, 33))), "05_08_2010_21_07_33");
}

TEST(TimesExportsText, CsvTitlesAreTheTablesAsTheyStand)
{
    // The titles a language file gave the list; one of them holds a ";".
    TimesTable table;
    table.setColumnTitle(TimesColumn::Name, QStringLiteral("Pilote"));
    table.setColumnTitle(TimesColumn::Time, QStringLiteral("Temps"));
    table.setColumnTitle(TimesColumn::DateAndHour, QStringLiteral("Date; heure"));
    const QByteArray csv = timesCsv(table.columnTitles(), {});
    // Only the three titles that were set change, and "Date; heure" is quoted like any cell
    // holding a ";". Each line ends in CRLF, and with no rows the title line is followed by two
    // more CRLF.
    EXPECT_EQ(csv, "Pilote;Car;Mod;Pack;Stage;Weather;Split1;Split2;Temps;%;\"Date; heure\";Live Session;#;"
                   "Penalty;Status;Light\r\n\r\n\r\n");
}

// Each test gets a new empty temporary folder to stand as the game folder. exports is declared
// after prompter and messages because members are built in declaration order and it is handed both
// of them.
class TimesExportsTest : public ::testing::Test
{
protected:
    QTemporaryDir game;
    testkit::FakePrompter prompter;
    MessageTexts messages;
    TimesExports exports{prompter, messages};
    const QDateTime now{QDate(2010, 8, 5), QTime(21, 7, 33)};
};

TEST_F(TimesExportsTest, SavesIntoMyTimesAndSaysWhere)
{
    // The result holds the full path of the written file. MyTimes did not exist in the fresh
    // folder, so the export creates it.
    const Result<QString> csv = exports.ExportTimesCsv(builtInTitles(), twoRows(), game.path(), now);
    ASSERT_TRUE(csv.ok());
    EXPECT_EQ(*csv, game.filePath(QStringLiteral("MyTimes/Times_05_08_2010_21_07_33.csv")));
    QFile file(*csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), golden("times-two-rows.csv"));
    ASSERT_EQ(prompter.prompts().size(), 1u);
    // The message quotes the saved path in native separators.
    EXPECT_EQ(prompter.prompts()[0].text,
              "Times saved in " + QDir::toNativeSeparators(*csv) + " in your MyTimes Folder");

    // The same second again overwrites the file.
    const Result<QString> again = exports.ExportTimesCsv(builtInTitles(), {}, game.path(), now);
    ASSERT_TRUE(again.ok());
    QFile second(*again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // The second file has the same name and the empty table's content, so none of the earlier rows
    // are left in it.
    EXPECT_EQ(second.readAll(), golden("times-empty.csv"));

    const Result<QString> html =
        exports.SaveTimesHTML_Click(twoRows(), game.path(), QStringLiteral("0.6"), now);
    ASSERT_TRUE(html.ok());
    QFile page(*html);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The HTML title joins the version passed in with the saved file's native path.
    EXPECT_TRUE(page.readAll().startsWith("<html><head><title>Pitboard 0.6 - " +
                                          QDir::toNativeSeparators(*html).toUtf8() + "</title>"));
}

TEST_F(TimesExportsTest, FailuresShowTheirMessageAndWriteNothing)
{
    // An empty game path is reported as a game that is not installed, with a Critical icon.
    EXPECT_FALSE(exports.ExportTimesCsv(builtInTitles(), twoRows(), QString(), now).ok());
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, "Your game is not installed !");
    EXPECT_EQ(prompter.prompts()[0].icon, PromptIcon::Critical);

    // A MyTimes that is a file, and a file name taken by a folder: nothing is written.
    prompter.clear();
    // A plain file named MyTimes stands where the folder has to be created.
    QFile blocker(game.filePath(QStringLiteral("MyTimes")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(exports.SaveTimesHTML_Click(twoRows(), game.path(), QStringLiteral("0.6"), now).ok());
    // The blocking file is removed so that the next export fails for its own reason, the folder
    // sitting on the file's name.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    const QString taken = game.filePath(QStringLiteral("MyTimes/Times_05_08_2010_21_07_33.csv"));
    ASSERT_TRUE(QDir().mkpath(taken));
    EXPECT_FALSE(exports.ExportTimesCsv(builtInTitles(), twoRows(), game.path(), now).ok());
    // Each failure gives one prompt, and both prompts carry the same general message.
    ASSERT_EQ(prompter.prompts().size(), 2u);
    for (const auto& prompt : prompter.prompts()) {
        EXPECT_EQ(prompt.text, "Error during the times recording");
    }
    // Hidden entries are listed too, so no half-written or temporary file can go unnoticed.
    EXPECT_TRUE(
        QDir(game.filePath(QStringLiteral("MyTimes"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The folder standing on the CSV's name is left in place.
    EXPECT_TRUE(QFileInfo(taken).isDir());
}

} // namespace
