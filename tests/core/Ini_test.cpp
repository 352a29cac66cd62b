#include <gtest/gtest.h>

#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/Ini.h"
#include "core/IniDocument.h"

using namespace pb;

namespace {

const QString kRules = QStringLiteral(PB_TEST_DATA_DIR "/ini/rules.ini");

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString alphabet(int length)
{
    QString text;
    for (int i = 0; i < length; ++i) {
        text.append(QChar('a' + i % 26));
    }
    return text;
}

} // namespace

// rules.ini holds one key per reading rule; see the comments there and beside each case.
TEST(ReadIniString, FollowsTheProfileStringRules)
{
    struct Case
    {
        const char* section;
        const char* key;
        QString expected;
    };
    const Case cases[] = {
        {"Settings", "XRes", "1024"},          // blanks stripped, first duplicate key wins
        {"SETTINGS", "YRES", "768"},           // names ignore case, leading blanks of a key
        {"Settings", " XRes ", "1024"},        // blanks around the asked name
        {"Settings", "Quoted", "  padded  "},  // one pair of quotes dropped, inner blanks kept
        {"Settings", "Single", "single"},      // single quotes too
        {"Settings", "Mismatched", "\"half'"}, // quotes that do not pair stay
        {"Settings", "Twice", "\"x\""},        // only one pair is dropped
        {"Settings", "NoEquals", ""},          // a line without '=' is a key without value
        {"Settings", ";Commented", ""},        // comment lines are no keys
        {"Settings", "Commented", ""},
        {"Settings", "Empty", ""},
        {"Settings", "Accent", QString::fromUtf8("Café § €")}, // Windows-1252 bytes E9 A7 80
        {"Settings", "Tab", "value"},                          // tabs are blanks
        {"Settings", "Extra", ""},                             // the repeated "[ settings ]" is never read
        {"", "orphan", ""},                                    // keys before the first section
        {"Other", "Unix", "lf"},                               // bare LF line endings
        {"Other", "Long", alphabet(254)},                      // 300 characters, cut to 254, no final EOL
        {"Missing", "XRes", ""},
        {"Settings", "Missing", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadIniString(kRules, c.section, c.key), c.expected) << c.section << " / " << c.key;
    }
    EXPECT_EQ(ReadIniString(QStringLiteral(PB_TEST_DATA_DIR "/ini/missing.ini"), "Settings", "XRes"), "");
}

TEST(ReadIniString, FindsTheFileWhateverTheSlashesAndCase)
{
    const QString path = QStringLiteral(PB_TEST_DATA_DIR "\\INI\\Rules.INI");
    EXPECT_EQ(ReadIniString(path, "Settings", "XRes"), "1024");
}

TEST(ReadIniString, SeesEveryChangeOfTheFile)
{
    // The parsed file is reused between reads; a rewrite of the same size must still be seen.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeBytes(path, "[S]\r\nk=1\r\n");
    EXPECT_EQ(ReadIniString(path, "S", "k"), "1");
    writeBytes(path, "[S]\r\nk=2\r\n");
    EXPECT_EQ(ReadIniString(path, "S", "k"), "2");
    QFile::remove(path);
    EXPECT_EQ(ReadIniString(path, "S", "k"), "");
}

TEST(ReadIniKeys, ListsEachKeyOnceInFileOrderAsSpelt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("k.ini");
    writeBytes(path,
               "[S]\r\n Alpha = 1\r\nbeta=2\r\nALPHA=3\r\n;c=4\r\nbare\r\n[T]\r\nx=1\r\n[s]\r\nlate=1\r\n");
    EXPECT_EQ(ReadIniKeys(path, "s"), (std::vector<QString>{"Alpha", "beta", "bare"}));
    EXPECT_TRUE(ReadIniKeys(path, "Missing").empty());
    EXPECT_TRUE(ReadIniKeys(dir.filePath("missing.ini"), "S").empty());
}

// Each write changes one line or adds one; every other byte stays, whatever its line ending,
// blanks or comments.
TEST(WriteIniString, ChangesOnlyTheLineItWrites)
{
    struct Case
    {
        const char* what;
        QByteArray before;
        const char* section;
        const char* key;
        QString value;
        QByteArray after;
    };
    const Case cases[] = {
        {"existing key keeps its spelling, its blanks around '=' and its LF",
         "; c\n[Settings]\nXRes = 800  \nYRes=600\n", "settings", "XRES", "1024",
         "; c\n[Settings]\nXRes = 1024\nYRes=600\n"},
        {"value written as given, blanks and all", "[Settings]\r\nFullscreen=true\r\n", "Settings",
         "Fullscreen", " false", "[Settings]\r\nFullscreen= false\r\n"},
        {"a value with its own leading blank replaces the old blanks", "[Settings]\r\nFullscreen = true\r\n",
         "Settings", "Fullscreen", " false", "[Settings]\r\nFullscreen = false\r\n"},
        {"the same value with its leading blank again changes nothing", "[S]\r\nk= v\r\n", "S", "k", " v",
         "[S]\r\nk= v\r\n"},
        {"new key after the last key of its section, before blank lines and comments",
         "[A]\r\na=1\r\n\r\n; about B\r\n[B]\r\nb=2\r\n", "A", "New", "x",
         "[A]\r\na=1\r\nNew=x\r\n\r\n; about B\r\n[B]\r\nb=2\r\n"},
        {"new key in an empty section", "[A]\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
        {"new key after a last line without line ending", "[A]\r\na=1", "A", "b", "2",
         "[A]\r\na=1\r\nb=2\r\n"},
        {"new section at the end", "[A]\r\na=1\r\n", "B", "b", "2", "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"new section after a last line without line ending", "[A]\na=1", "B", "b", "2",
         "[A]\na=1\r\n[B]\r\nb=2\r\n"},
        {"empty file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"first of duplicate sections and keys", "[S]\r\nk=1\r\nk=2\r\n[s]\r\nk=3\r\n", "S", "k", "9",
         "[S]\r\nk=9\r\nk=2\r\n[s]\r\nk=3\r\n"},
        {"key line without '='", "[S]\r\nflag\r\n", "S", "FLAG", "1", "[S]\r\nflag=1\r\n"},
        {"commented key is not the key", "[S]\r\n;k=1\r\n", "S", "k", "2", "[S]\r\nk=2\r\n;k=1\r\n"},
        {"Windows-1252 bytes", "[S]\r\nk=\xe9\r\n", "S", "k", QString::fromUtf8("§€ é"),
         "[S]\r\nk=\xa7\x80 \xe9\r\n"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("w.ini");
    for (const Case& c : cases) {
        writeBytes(path, c.before);
        EXPECT_TRUE(WriteIniString(path, c.section, c.key, c.value).ok()) << c.what;
        EXPECT_EQ(readBytes(path), c.after) << c.what;
        EXPECT_EQ(ReadIniString(path, c.section, c.key), c.value.trimmed()) << c.what;
    }
}

TEST(WriteIniString, NeverCreatesAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing.ini");
    const Status status = WriteIniString(path, "S", "k", "v");
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(WriteIniString, RefusesMoreThan255CharactersWithItsMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("w.ini");
    const QByteArray before = "[S]\r\nk=old\r\n";
    writeBytes(path, before);

    EXPECT_TRUE(WriteIniString(path, "S", "k", alphabet(255)).ok());
    EXPECT_EQ(ReadIniString(path, "S", "k"), alphabet(254)); // the reader's own cut

    writeBytes(path, before);
    for (const auto& [key, value] :
         {std::pair{QString("k"), alphabet(256)}, std::pair{alphabet(256), QString("v")}}) {
        const Status refused = WriteIniString(path, "S", key, value);
        EXPECT_EQ(refused.code(), kIniTooLongCode);
        EXPECT_EQ(refused.message(), "Can't write more than 255 characters for key or value.");
    }
    EXPECT_TRUE(WriteIniString(path, alphabet(300), "k", "v").ok()); // sections have no limit
    EXPECT_EQ(ReadIniString(path, "S", "k"), "old");
}

// A write that could not be read back as written is refused, not reported as done: a line break
// adds lines of its own, a "]" ends the section name early, a "=" ends the key early.
TEST(WriteIniString, RefusesWhatWouldNotReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("w.ini");
    const QByteArray before = "[S]\r\nk=old\r\n";
    writeBytes(path, before);
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"S", "k", "v\r\n[Other]\r\nx=1"},
        {"S", "k\nx", "v"},
        {"S]\n[T", "k", "v"},
        {"S]x", "k", "v"},
        {"New]", "k", "v"},
        {"S", "k=x", "v"},
        {"S", "=", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_FALSE(WriteIniString(path, c.section, c.key, c.value).ok());
        EXPECT_EQ(readBytes(path), before);
    }
    // In a value both are plain characters.
    ASSERT_TRUE(WriteIniString(path, "S", "k", "a=b]c").ok());
    EXPECT_EQ(ReadIniString(path, "S", "k"), "a=b]c");
}

TEST(WriteIniString, MakesAReadOnlyFileWritableAndKeepsItsOtherPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ro.ini");
    writeBytes(path, "[S]\r\nk=1\r\n");
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));

    EXPECT_TRUE(WriteIniString(path, "S", "k", "2").ok());
    EXPECT_EQ(readBytes(path), "[S]\r\nk=2\r\n");
    const QFileDevice::Permissions after = QFile::permissions(path);
    EXPECT_TRUE(after.testFlag(QFileDevice::WriteOwner));
    EXPECT_TRUE(after.testFlag(QFileDevice::ReadGroup));
    EXPECT_FALSE(after.testFlag(QFileDevice::WriteGroup));
    EXPECT_FALSE(after.testFlag(QFileDevice::ReadOther));
}

TEST(WriteIniString, WritesTheExistingFileWhateverTheSlashesAndCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("eyoda/sub"));
    const QString real = dir.filePath("eyoda/sub/config.ini");
    writeBytes(real, "[S]\r\nk=1\r\n");

    EXPECT_TRUE(WriteIniString(dir.path() + "\\EYODA\\Sub\\Config.INI", "S", "k", "2").ok());
    EXPECT_EQ(readBytes(real), "[S]\r\nk=2\r\n");
    EXPECT_EQ(QDir(dir.filePath("eyoda/sub")).entryList(QDir::Files), QStringList{"config.ini"});
}

TEST(IniDocument, AnUnchangedValueChangesNoByte)
{
    IniDocument document(QByteArray("[S]\nk = v\n"));
    EXPECT_FALSE(document.setValue(u"s", u"K", u"v"));
    EXPECT_TRUE(document.setValue(u"s", u"K", u"w"));
    EXPECT_EQ(document.bytes(), QByteArray("[S]\nk = w\n"));
}

// Line ends and NUL bytes as the profile functions read them: a lone CR ends a line like LF and
// CR LF do, and a value is a C string, cut at its first NUL.
TEST(IniDocument, ReadsLoneCrLineEndsAndCutsValuesAtNul)
{
    const IniDocument document(QByteArray("[Mac]\rA=1\rB = two \r\r[Mixed]\r\nC=3\rD=4\n"
                                          "[Nul]\r\nE=ab\0cd\r\nF=\"q\0\"\r\nG=\0\r\nH= x \0 y\r\n",
                                          76));
    struct Case
    {
        const char* section;
        const char* key;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"Mac", "A", "1"},   {"Mac", "B", "two"}, {"Mixed", "C", "3"},
        {"Mixed", "D", "4"}, {"Nul", "E", "ab"},  {"Nul", "F", "\"q"}, // quotes looked for after the cut
        {"Nul", "G", ""},    {"Nul", "H", "x "},  {"Mac", "C", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(document.value(QString::fromLatin1(c.section), QString::fromLatin1(c.key)), c.expected);
    }

    // A write changes the one line and leaves the lone CRs of the others as they were.
    IniDocument written(QByteArray("[Mac]\rA=1\rB=2\r"));
    EXPECT_TRUE(written.setValue(u"Mac", u"A", u"9"));
    EXPECT_EQ(written.bytes(), QByteArray("[Mac]\rA=9\rB=2\r"));
}
