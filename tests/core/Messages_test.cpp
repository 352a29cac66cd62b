#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/Messages.h"

using namespace pb;

namespace {

// The stand-in game folder holds its language file as "eyoda7698/LANG/en.lang", so every lookup
// below also goes through the case-blind path resolution.
const QString kGame = QStringLiteral(PB_TEST_DATA_DIR "/game");

} // namespace

TEST(MessageTexts, LooksUpTheLanguageFileWithEscapes)
{
    const MessageTexts texts(kGame, "EN");
    struct Case
    {
        const char* id;
        QString expected;
    };
    const QString cut = [] {
        QString text;
        for (int i = 0; i < 254; ++i) {
            text.append(QChar('a' + i % 26));
        }
        return text;
    }();
    const Case cases[] = {
        {"M1", "Plain text"},
        {"m1", "Plain text"},          // ids ignore case like every INI key
        {"M2", "  Two\r\nlines"},      // "{space}{space}Two{return}lines"
        {"M3", cut},                   // 300 characters in the file
        {"M5", "{SPACE}case{Return}"}, // the escapes are case-sensitive
        {"M6", "default"},             // only blanks: stripped, so empty
        {"M7", " in quotes "},         // quotes dropped before the escapes apply
        {"M13", "default"},            // present but empty
        {"M99", "default"},            // missing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts.GetMessageText(c.id, "default"), c.expected) << c.id;
    }
}

TEST(MessageTexts, GivesTheDefaultWithoutALanguageFile)
{
    EXPECT_EQ(MessageTexts().GetMessageText("M1", "default"), "default");
    EXPECT_EQ(MessageTexts(kGame, "").GetMessageText("M1", "default"), "default");
    EXPECT_EQ(MessageTexts(kGame, "FR").GetMessageText("M1", "default"), "default");
    EXPECT_EQ(MessageTexts("/nonexistent/game", "EN").GetMessageText("M1", "default"), "default");
}

TEST(Captions, AreTakenAsTheyStand)
{
    const std::optional<QString> file = captionFile(kGame, "EN");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, languageFilePath(kGame, "EN"));
    EXPECT_EQ(captionText(*file, "Interface", "Title"), "Main window");
    EXPECT_EQ(captionText(*file, "interface", "cmdRBR(0)"), "GO{return}now"); // no escapes in captions
    EXPECT_EQ(captionText(*file, "Interface", "EmptyCaption"), "");
    EXPECT_EQ(captionText(*file, "Interface", "cmdMissing"), ""); // no fallback to the designed caption
    EXPECT_EQ(captionText(*file, "Settings", "Title"), "");

    EXPECT_FALSE(captionFile(kGame, "").has_value());
    EXPECT_FALSE(captionFile(kGame, "FR").has_value());
}

TEST(Captions, LanguageFileIsBelowTheGameFolder)
{
    QTemporaryDir dir;
    EXPECT_EQ(languageFilePath(dir.path(), "DE"), dir.path() + "/Eyoda7698/lang/DE.lang");
    EXPECT_EQ(languageFilePath("C:\\Games\\RBR", "EN"), "C:/Games/RBR/Eyoda7698/lang/EN.lang");
}
