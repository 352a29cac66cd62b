// Runs the stand-in game folder generator and checks the folder it writes the way the client will
// read it: archives opened with 7-Zip and the given passwords, digests against the MD5 list, the
// pack configuration, language files, executable name slots and the registry file.
#include <gtest/gtest.h>

#include <map>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/PackVersions.h"
#include "core/Text1252.h"
#include "platform/RegistryReader.h"
#include "prep/StageCatalogue.h"
#include "prep/StageList.h"

namespace {

// The three passwords the generator receives and the tests open archives with. The container one
// opens xyz.7z, the inner one opens the packages inside it and beside it, and the btb one opens
// the BTBstages archives. All three also go into the key of the shared generation, so changing any
// of them regenerates the folder.
const QString kContainerPw = QStringLiteral("pw-container-e2e");
const QString kInnerPw = QStringLiteral("pw-inner-e2e");
const QString kBtbPw = QStringLiteral("pw-btb-e2e");

QString generatorPath()
{
    // PB_BINARY_DIR is a string literal macro from the build, joined to the rest at compile time,
    // so the generator is the one built alongside these tests.
    return QStringLiteral(PB_BINARY_DIR "/testkit/gamefolder/standin-gamefolder");
}

// The result of one program run. exitCode stays -1 when the program could not start or did not
// exit normally. output holds standard output and standard error merged.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray output;
};

// Starts the program, feeds it input plus a newline, closes its standard input and waits with no
// time limit. A program that cannot start gives the default result, exit code -1 with no output.
ProgramRun runProgram(const QString& program, const QStringList& args, const QString& input = QString(),
                      const QString& workDir = QString())
{
    QProcess p;
    // With merged channels, readAll below returns error messages too, so the assertions that print
    // output show why a run failed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty()) {
        p.setWorkingDirectory(workDir);
    }
    p.start(program, args);
    if (!p.waitForStarted()) {
        return {};
    }
    if (!input.isEmpty()) {
        p.write(input.toUtf8() + '\n');
    }
    // Standard input is closed even when nothing was written. A program reading it to the end then
    // sees end of file instead of waiting forever, which matters because the wait below never
    // times out.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    // A crash becomes -1, so it can never pass for success (0) nor for the usage or refusal codes
    // (2, 1) that RefusesBadInput expects.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// The passwords go in on standard input, never on the command line.
ProgramRun generate(const QString& out, QStringList extra = {})
{
    // --passwords-stdin makes the generator read the key=value lines given below. runProgram adds
    // the final newline, so the input is three lines: container, inner and btb.
    QStringList args{QStringLiteral("--out"), out, QStringLiteral("--passwords-stdin")};
    args << extra;
    return runProgram(generatorPath(), args,
                      QStringLiteral("container=%1\ninner=%2\nbtb=%3").arg(kContainerPw, kInnerPw, kBtbPw));
}

// Looks up the 7-Zip console archiver on PATH under its usual names, taking the first one found.
// It returns empty when none is found, which SetUp reports. A helper run with an empty program
// fails to start and so returns -1.
QString sevenZip()
{
    for (const char* name : {"7zz", "7za", "7z"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) {
            return path;
        }
    }
    return {};
}

// Unpacks the named members (or everything) of an archive into dest without folder names; the
// password goes through standard input, "" opens an archive without one.
bool unpack(const QString& archive, const QString& password, const QString& dest,
            const QStringList& members = {})
{
    // "e" extracts without folder names, so files land directly in dest. -aoa overwrites existing
    // files without asking. -r searches the given member names in every folder of the archive.
    QStringList args{QStringLiteral("e"), archive, QStringLiteral("-o") + dest, QStringLiteral("-aoa"),
                     QStringLiteral("-r")};
    // An empty password is passed as a bare -p so 7-Zip uses no password instead of prompting.
    // Otherwise 7-Zip prompts and reads the password line that runProgram writes to its standard
    // input.
    if (password.isEmpty()) {
        args << QStringLiteral("-p");
    }
    args << members;
    // Only exit code 0 counts. A wrong password or a missing member gives false.
    const ProgramRun run = runProgram(sevenZip(), args, password);
    return run.exitCode == 0;
}

// Lists the entry paths of an archive through the technical listing (-slt), where each entry has a
// "Path = " line, and -ba drops the headers. Any failure, including a wrong or missing password,
// gives an empty list, which the tests read as "did not open".
QStringList listArchive(const QString& archive, const QString& password)
{
    QStringList args{QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), archive};
    if (password.isEmpty()) {
        args << QStringLiteral("-p");
    }
    const ProgramRun run = runProgram(sevenZip(), args, password);
    QStringList paths;
    if (run.exitCode != 0) {
        return paths;
    }
    for (const QByteArray& line : run.output.split('\n')) {
        if (line.startsWith("Path = ")) {
            // mid(7) skips "Path = " (seven characters), and trimmed() drops the carriage return
            // or blanks left at the end of the line.
            paths << QString::fromUtf8(line.mid(7)).trimmed();
        }
    }
    return paths;
}

// Gives an empty array for a file that cannot be opened, so callers must find the file first, as
// the digest test does, or the digest of nothing would be compared.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray md5(const QString& path)
{
    // toHex gives lowercase hex digits, which is why the digest test also requires the listed
    // digests to be lowercase.
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Md5).toHex();
}

// Section -> key -> value under the profile rules the client uses: names without regard to case,
// first duplicate wins, blanks around keys and values stripped.
using Ini = std::map<QString, std::map<QString, QString>>;
// Decodes the bytes as Windows-1252 and splits on CRLF only, the line ending these Windows-style
// files use. Lines that are neither headers nor key=value pairs are ignored.
Ini parseIni(const QByteArray& bytes)
{
    Ini ini;
    // Keys met before any header are stored under the empty section name.
    QString section;
    for (const QString& raw : pb::fromWin1252(bytes).split(QStringLiteral("\r\n"))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).toLower();
            // Creating the entry here keeps a header with no keys under it, so a count of sections
            // still sees an empty [MD5] section.
            ini[section];
        } else if (const int eq = line.indexOf(QLatin1Char('='));
                   eq > 0 && !line.startsWith(QLatin1Char(';'))) {
            // eq > 0 drops lines with no '=' or starting with '=', and lines starting with ';' are
            // comments. emplace never replaces, so for "Slot0=a" followed by "slot0 = b" the key
            // "slot0" keeps "a".
            ini[section].emplace(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
        }
    }
    return ini;
}

// Looks a key up without regard to case by lowering both names. A missing section or key gives an
// empty string, which every test treats as absent.
QString value(const Ini& ini, const QString& section, const QString& key)
{
    const auto s = ini.find(section.toLower());
    if (s == ini.end()) {
        return {};
    }
    const auto k = s->second.find(key.toLower());
    return k == s->second.end() ? QString() : k->second;
}

// ctest runs every test in a process of its own, and a generation takes seconds: the folder the
// tests only read is generated once per build of the generator, into the build folder, with a lock
// so that tests running side by side wait for the one that generates. The key changes whenever
// the generator or its arguments do; folders under other keys are left from older builds.
ProgramRun sharedGeneration(const QStringList& extra, QString& outDir)
{
    const QFileInfo program(generatorPath());
    // The key mixes the generator's size, its modification time, the three passwords and the extra
    // arguments. A rebuild that touches the generator thus changes the name, for example, and
    // forces a new generation.
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(QByteArray::number(program.size()));
    key.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    key.addData(QStringList{kContainerPw, kInnerPw, kBtbPw}.join('\n').toUtf8());
    key.addData(extra.join('\n').toUtf8());
    // The first sixteen hex digits of the SHA-1 digest name the folder under e2e-gamefolder.
    const QString name = QString::fromLatin1(key.result().toHex().left(16));
    const QDir root(QStringLiteral(PB_BINARY_DIR "/e2e-gamefolder"));
    // When the root cannot be created, the default result (-1) is returned, so SetUp fails every
    // test of the process with an empty output.
    if (!QDir().mkpath(root.path())) {
        return {};
    }
    // outDir is set before locking, so the caller holds the path even when the lock or the
    // generation fails. s_run then carries the failure.
    outDir = root.filePath(name);
    QLockFile lock(root.filePath(QStringLiteral(".lock")));
    lock.setStaleLockTime(0); // stale only when its owner is gone
    // lock() blocks until the process holding the lock releases it. The lock is released when
    // QLockFile goes out of scope on return, after the done mark has been written, so waiting
    // processes see a finished folder.
    if (!lock.lock()) {
        return {};
    }
    const QString done = root.filePath(name + QStringLiteral(".done"));
    // Both the mark and the folder must exist. A generation cut off midway leaves a folder without
    // a mark and is generated again.
    if (QFileInfo::exists(done) && QFileInfo(outDir).isDir()) {
        return {0, {}};
    }
    // Clears every folder under the root, including a partial one under the current name, and
    // every done mark, while the .lock file stays. Removing the partial folder is required because
    // the generator refuses a folder that is not empty.
    for (const QFileInfo& old : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (old.isDir()) {
            QDir(old.filePath()).removeRecursively();
        } else if (old.fileName().endsWith(QLatin1String(".done"))) {
            QFile::remove(old.filePath());
        }
    }
    ProgramRun run = generate(outDir, extra);
    QFile mark(done);
    // The mark is written only after a successful generation. If it cannot be created, the run is
    // reported as failed, so no test reads a folder that the next process would consider
    // unfinished.
    if (run.exitCode == 0 && !mark.open(QIODevice::WriteOnly)) {
        run.exitCode = -1;
        run.output = "cannot mark the generated folder done";
    }
    return run;
}

class GameFolderTest : public ::testing::Test
{
protected:
    // Runs once per test process. Since each test has a process of its own, every process calls
    // it, and the lock and done mark in sharedGeneration make all but the first reuse the folder.
    static void SetUpTestSuite() { s_run = sharedGeneration({}, s_out); }

    void SetUp() override
    {
        // The order matters: without 7-Zip nothing can be checked, and a failed generation prints
        // the generator's own output.
        ASSERT_FALSE(sevenZip().isEmpty()) << "7-Zip console archiver not installed";
        ASSERT_EQ(s_run.exitCode, 0) << s_run.output.constData();
        // m_work is a fresh temporary folder for each test, removed when the test ends, so
        // unpacked files never reach the shared folder.
        ASSERT_TRUE(m_work.isValid());
    }

    // Shared with other test processes: read it, never write into it.
    static QString out() { return s_out; }
    static QString game(const QString& relative = QString())
    {
        // Resolves a path relative to the game folder out()/RBR. An empty relative path gives the
        // folder itself.
        return QDir(out() + QStringLiteral("/RBR")).filePath(relative);
    }

    // Config_P.ini as ExtractConfig gets it: Config.7z out of the container, then the file.
    Ini packConfiguration()
    {
        const QString pkg = m_work.filePath(QStringLiteral("cfg"));
        // EXPECT rather than ASSERT because the function returns a value. A failed unpack leaves
        // the file missing, parseIni gets empty bytes, and the caller's assertions on the empty
        // Ini fail.
        EXPECT_TRUE(unpack(game(QStringLiteral("Eyoda7698/xyz.7z")), kContainerPw, pkg,
                           {QStringLiteral("Config.7z")}));
        // Config.7z is opened with the inner password. Because "e" drops folder names,
        // Packs/Config_P.ini lands directly in pkg.
        EXPECT_TRUE(unpack(pkg + QStringLiteral("/Config.7z"), kInnerPw, pkg,
                           {QStringLiteral("Packs/Config_P.ini")}));
        return parseIni(readAll(pkg + QStringLiteral("/Config_P.ini")));
    }

    static QString s_out;
    static ProgramRun s_run;
    QTemporaryDir m_work;
};

// Definitions of the static members that SetUpTestSuite fills once per process.
QString GameFolderTest::s_out;
ProgramRun GameFolderTest::s_run;

TEST_F(GameFolderTest, EveryListedDigestMatchesItsArchive)
{
    const QString tmp = m_work.path();
    // QXM.ini comes out of QXM.7z with the inner password and holds the [MD5] list.
    ASSERT_TRUE(unpack(game(QStringLiteral("Eyoda7698/QXM.7z")), kInnerPw, tmp, {QStringLiteral("QXM.ini")}));
    const Ini list = parseIni(readAll(tmp + QStringLiteral("/QXM.ini")));
    // Sections are stored lowercased, so "md5" matches [MD5] whatever its case in the file.
    ASSERT_EQ(list.count(QStringLiteral("md5")), 1u);
    const auto& digests = list.at(QStringLiteral("md5"));

    // What the client checks by name must be listed.
    QStringList expected{QStringLiteral("7za.exe"), QStringLiteral("xyz.7z"),    QStringLiteral("Config.7z"),
                         QStringLiteral("QXPS.7z"), QStringLiteral("System.7z"), QStringLiteral("QXCW.7z"),
                         QStringLiteral("QXCD.7z"), QStringLiteral("QXL.7z"),    QStringLiteral("QXD.7z"),
                         QStringLiteral("QXF1.7z"), QStringLiteral("QXF2.7z"),   QStringLiteral("QXF3.7z")};
    // Adds eighteen names, six letters by three variants, from "X.7z" and "XB.7z" through "UD.7z".
    for (const char* letter : {"X", "W", "Y", "Z", "V", "U"}) {
        for (const char* variant : {"", "B", "D"}) {
            expected << QString::fromLatin1(letter) + QString::fromLatin1(variant) + QStringLiteral(".7z");
        }
    }
    for (const QString& name : expected) {
        // Keys are stored lowercased, so each expected name is lowered before the lookup.
        EXPECT_EQ(digests.count(name.toLower()), 1u) << qPrintable(name);
    }

    // Each digest against the file where the client finds it: the inner archives after they have
    // been unpacked from the container with the container password.
    const QString inner = tmp + QStringLiteral("/inner");
    // Unpacks the whole container, since the digests of the inner archives apply to the files as
    // they come out of it.
    ASSERT_TRUE(unpack(game(QStringLiteral("Eyoda7698/xyz.7z")), kContainerPw, inner));
    for (const auto& [key, digest] : digests) {
        QString path;
        // Looks for the listed name in three places, in order: the game folder, Eyoda7698, then
        // the unpacked container. A later place is tried only when an earlier one held no file of
        // that name.
        for (const QString& candidate :
             {game(key), game(QStringLiteral("Eyoda7698/") + key), inner + QLatin1Char('/') + key}) {
            for (const QFileInfo& fi : QFileInfo(candidate).dir().entryInfoList(QDir::Files)) {
                // Names are compared without regard to case, because the list holds lowered keys
                // while the files keep their own case. When several files match, the last one
                // listed wins.
                if (fi.fileName().compare(QFileInfo(candidate).fileName(), Qt::CaseInsensitive) == 0) {
                    path = fi.filePath();
                }
            }
            if (!path.isEmpty()) {
                break;
            }
        }
        ASSERT_FALSE(path.isEmpty()) << qPrintable(key);
        // The listed digest is compared as Latin-1 bytes with the lowercase hex of the file, and
        // the next line makes sure the list itself is lowercase.
        EXPECT_EQ(digest.toLatin1(), md5(path)) << qPrintable(key);
        EXPECT_EQ(digest, digest.toLower());
    }
}

TEST_F(GameFolderTest, ArchivesOpenOnlyWithTheirOwnPassword)
{
    const QString xyz = game(QStringLiteral("Eyoda7698/xyz.7z"));
    EXPECT_TRUE(listArchive(xyz, kInnerPw).isEmpty())
        << "the container must not open with the package password";
    // With an empty password, listArchive passes a bare -p. Since the container's names are
    // encrypted, even the listing fails and comes back empty.
    EXPECT_TRUE(listArchive(xyz, QString()).isEmpty()) << "the container's names are encrypted too";
    EXPECT_TRUE(listArchive(xyz, kContainerPw).contains(QStringLiteral("Config.7z")));

    // QXPS.7z is unpacked into a subfolder of its own and listed with the inner password.
    const QStringList qxps = [&] {
        const QString tmp = m_work.filePath(QStringLiteral("ps"));
        EXPECT_TRUE(unpack(xyz, kContainerPw, tmp, {QStringLiteral("QXPS.7z")}));
        return listArchive(tmp + QStringLiteral("/QXPS.7z"), kInnerPw);
    }();
    for (const char* member : {"RichardBurnsRally_SSE.exe", "Misc.rbz", "Scripts.rbz",
                               "WRC2008_x/physics.rbz", "GroupB_z/physics.rbz"}) {
        EXPECT_TRUE(qxps.contains(QString::fromLatin1(member))) << member;
    }
    // These archives sit beside the container, not inside it, and open directly with the inner
    // password.
    for (const char* beside : {"WRC2008.7z", "PX.7z", "System.7z", "QXM.7z"}) {
        EXPECT_FALSE(
            listArchive(game(QStringLiteral("Eyoda7698/")) + QString::fromLatin1(beside), kInnerPw).isEmpty())
            << beside;
    }
}

TEST_F(GameFolderTest, PackConfigurationDescribesEightSlotsPerPackWithTheirFiles)
{
    const Ini config = packConfiguration();
    ASSERT_FALSE(value(config, QStringLiteral("Version"), QStringLiteral("version")).isEmpty());
    bool ok = false;
    // A count that is not a number fails here, and at least two packs are needed for the registry
    // test to find both current and older versions.
    const int count = value(config, QStringLiteral("Nbre_Packs"), QStringLiteral("nbre")).toInt(&ok);
    ASSERT_TRUE(ok);
    ASSERT_GE(count, 2);
    int separators = 0;
    for (int i = 1; i <= count; ++i) {
        const QString pack = value(config, QStringLiteral("Packs"), QStringLiteral("pack%1").arg(i));
        ASSERT_FALSE(pack.isEmpty()) << i;
        EXPECT_FALSE(pack.contains(QLatin1Char(' '))) << "archive commands do not quote pack names";
        EXPECT_FALSE(value(config, pack, QStringLiteral("version")).isEmpty()) << qPrintable(pack);
        EXPECT_TRUE(QFileInfo::exists(game(QStringLiteral("Eyoda7698/%1.7z").arg(pack)))) << qPrintable(pack);
        // Each pack has eight slots, slot0 to slot7. Their fields are separated by ':' and the
        // first field must never be empty.
        for (int slot = 0; slot < 8; ++slot) {
            const QStringList fields =
                value(config, pack, QStringLiteral("slot%1").arg(slot)).split(QLatin1Char(':'));
            ASSERT_FALSE(fields.value(0).isEmpty()) << qPrintable(pack) << slot;
            // A slot with other than eight fields counts as a separator, and its files are not
            // checked.
            if (fields.size() != 8) {
                ++separators;
                continue;
            }
            // The files each field names, where the client looks for them.
            EXPECT_TRUE(
                QFileInfo::exists(game(QStringLiteral("Cars") + QString(fields[3]).replace('\\', '/'))))
                << qPrintable(fields[3]);
            EXPECT_TRUE(QFileInfo::exists(game(QStringLiteral("Eyoda7698/CarImages/") + fields[4])));
            EXPECT_TRUE(QFileInfo::exists(game(QStringLiteral("Eyoda7698/Sounds/Audio/") + fields[5])));
            // An empty field 6 means the slot has no effects file, so nothing is checked for it.
            if (!fields[6].isEmpty()) {
                EXPECT_TRUE(QFileInfo::exists(game(QStringLiteral("Eyoda7698/Sounds/Effects/") + fields[6])));
            }
            EXPECT_TRUE(QFileInfo::exists(game(QStringLiteral("Eyoda7698/Sounds/Engines/") + fields[7])));
        }
    }
    EXPECT_GE(separators, 1) << "a separator slot exercises the short-slot path";
    for (int n = 1; n <= 5; ++n) {
        // The [BTB] section must name stages Stage1 to Stage5.
        EXPECT_FALSE(value(config, QStringLiteral("BTB"), QStringLiteral("Stage%1").arg(n)).isEmpty()) << n;
    }
}

TEST_F(GameFolderTest, RegistryHoldsInstalledVersionsOfThePacks)
{
    const QString reg = QString::fromUtf8(readAll(out() + QStringLiteral("/prefix/system.reg")));
    ASSERT_TRUE(reg.startsWith(QStringLiteral("WINE REGISTRY Version 2")));
    // The key names are written with doubled backslashes, the way the Wine registry file escapes
    // them.
    const QString packsKey =
        QStringLiteral("[Software\\\\SCi Games\\\\Richard Burns Rally\\\\Eyoda7698\\\\Packs]");
    const QString btbKey =
        QStringLiteral("[Software\\\\SCi Games\\\\Richard Burns Rally\\\\Tarvo\\\\PacksBTB]");
    const int packsAt = reg.indexOf(packsKey);
    const int btbAt = reg.indexOf(btbKey);
    ASSERT_GE(packsAt, 0);
    ASSERT_GE(btbAt, 0);
    const Ini config = packConfiguration();
    const int count = value(config, QStringLiteral("Nbre_Packs"), QStringLiteral("nbre")).toInt();
    int current = 0;
    for (int i = 1; i <= count; ++i) {
        const QString pack = value(config, QStringLiteral("Packs"), QStringLiteral("pack%1").arg(i));
        // Matches a "pack"="version" line, with the pack name escaped so characters in it are
        // taken literally.
        const QRegularExpression re(
            QStringLiteral("\"%1\"=\"([^\"]*)\"").arg(QRegularExpression::escape(pack)));
        const auto m = re.match(reg, packsAt);
        // A match counts only when it starts before the PacksBTB key, so the search from packsAt
        // stays inside the Packs section. This relies on Packs being written before PacksBTB.
        // isVersionCurrent then compares the installed version with the configured one.
        if (m.hasMatch() && m.capturedStart() < btbAt &&
            pb::isVersionCurrent(m.captured(1), value(config, pack, QStringLiteral("version")))) {
            ++current;
        }
    }
    // At least two packs must be current and at least one must not, so both outcomes of the
    // version check are present in the folder.
    EXPECT_GE(current, 2) << "the pack list needs packs installed in their current version";
    EXPECT_LT(current, count) << "one pack is installed in an older version";
    for (int n = 1; n <= 5; ++n) {
        // The search starts at btbAt, and a result greater than btbAt puts each of Pack1 to Pack5
        // after the PacksBTB key. A missing value gives -1 and fails.
        EXPECT_GT(reg.indexOf(QStringLiteral("\"Pack%1\"=").arg(n), btbAt), btbAt) << n;
    }
}

TEST_F(GameFolderTest, LanguageFilesHoldEveryMessageAndCaption)
{
    // The ids of the messages M<id> that each language file's [Messages] section must hold.
    const int ids[] = {1,  2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 25, 26, 27, 28, 29,
                       30, 32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 60, 61, 62, 65, 66, 67, 68};
    // For each section, the captions that must be present, with array indices written as part of
    // the key name.
    const std::map<QString, QStringList> captions = {
        {QStringLiteral("Interface"),
         {QStringLiteral("mnuFile"), QStringLiteral("cmdRBRPlay(0)"), QStringLiteral("cmdRBRPlay(1)"),
          QStringLiteral("lblNight"), QStringLiteral("chkCumulDamages"), QStringLiteral("lstTab(1)"),
          QStringLiteral("lstTab(15)")}},
        {QStringLiteral("Index"),
         {QStringLiteral("cmdInscription"), QStringLiteral("cmdRBR(2)"), QStringLiteral("cmdProfile")}},
        {QStringLiteral("Inscription"), {QStringLiteral("lblPassword2"), QStringLiteral("cmdValid")}},
        {QStringLiteral("SoftwareUpdate"),
         {QStringLiteral("lblTitle"), QStringLiteral("lblForumLink"), QStringLiteral("cmdCancel")}},
        {QStringLiteral("Settings"),
         {QStringLiteral("Title"), QStringLiteral("OptTrans(0)"), QStringLiteral("optOnlineTimes(2)"),
          QStringLiteral("chkViewChronoManager")}},
        {QStringLiteral("FieldOfView"),
         {QStringLiteral("lblBonnet2"), QStringLiteral("default"), QStringLiteral("cmdSave")}},
        {QStringLiteral("RBRini"),
         {QStringLiteral("chkRichardBurnsRallyINI"), QStringLiteral("lblRender"),
          QStringLiteral("chkNightModConfig"), QStringLiteral("cmdCopy")}},
        {QStringLiteral("Championship"), {QStringLiteral("Title"), QStringLiteral("lblTimeOff")}},
        {QStringLiteral("Public"), {QStringLiteral("Title"), QStringLiteral("lblPublicPassword")}},
        {QStringLiteral("CarChoice"),
         {QStringLiteral("Title"), QStringLiteral("FrameTransmission"), QStringLiteral("cmdSave")}},
    };
    for (const char* code : {"EN", "FR"}) {
        SCOPED_TRACE(code);
        const QByteArray bytes =
            readAll(game(QStringLiteral("Eyoda7698/lang/%1.lang").arg(QString::fromLatin1(code))));
        ASSERT_FALSE(bytes.isEmpty());
        // Byte 0xC3 begins the UTF-8 encoding of most accented Latin letters. Its absence means
        // the accented text is written in single bytes.
        EXPECT_FALSE(bytes.contains("\xC3")) << "Windows-1252, not UTF-8";
        const Ini lang = parseIni(bytes);
        for (const int id : ids) {
            EXPECT_FALSE(value(lang, QStringLiteral("Messages"), QStringLiteral("M%1").arg(id)).isEmpty())
                << id;
        }
        for (const auto& [section, keys] : captions) {
            for (const QString& key : keys) {
                EXPECT_FALSE(value(lang, section, key).isEmpty())
                    << qPrintable(section) << " " << qPrintable(key);
            }
        }
    }
    const Ini fr = parseIni(readAll(game(QStringLiteral("Eyoda7698/lang/FR.lang"))));
    // The accented "arrêter" is found only if the file decodes as Windows-1252. The comparison
    // that follows makes sure the French M1 is a translation and not the English text.
    EXPECT_TRUE(
        value(fr, QStringLiteral("Messages"), QStringLiteral("M10")).contains(QStringLiteral("arrêter")));
    EXPECT_NE(value(fr, QStringLiteral("Messages"), QStringLiteral("M1")),
              value(parseIni(readAll(game(QStringLiteral("Eyoda7698/lang/EN.lang")))),
                    QStringLiteral("Messages"), QStringLiteral("M1")));
}

TEST_F(GameFolderTest, ExecutableCarriesTheGamesNamesInItsSlots)
{
    const QByteArray exe = readAll(game(QStringLiteral("RichardBurnsRally_SSE.exe")));
    // The file must reach past every offset checked below. Otherwise mid() would return fewer
    // bytes and the comparisons would fail without showing why.
    ASSERT_GT(exe.size(), 0x331500);
    struct Case
    {
        int offset;
        QByteArray bytes;
    };
    const Case cases[] = {
        {0x330E50, QByteArray("Citroen Xsara")}, // car slot 0, single-byte, 13 bytes
        {0x330FC8, QByteArray("MG")},            // short name of car slot 2, 2 bytes
        {0x330F78, QByteArray("C\0i\0t\0r\0o\0e\0n\0 \0X\0s\0a\0r\0a", 25)}, // 16-bit, 2 x 13 - 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exe.mid(c.offset, c.bytes.size()), c.bytes) << std::hex << c.offset;
    }
    // The first stage of the catalogue names its slot in the 16-bit form.
    pb::StageTable table;
    table.InitStages();
    const pb::StageInfo& first = table.at(0, 0);
    QByteArray wide;
    // Each character becomes its low byte followed by a zero byte, which represents the name
    // exactly only for characters below 256. Unlike the 25-byte case above, the last zero byte is
    // included in the comparison.
    for (const QChar ch : first.ExeName) {
        wide.append(static_cast<char>(ch.unicode()));
        wide.append('\0');
    }
    EXPECT_EQ(exe.mid(first.ExeNameOffset, wide.size()), wide);
}

TEST_F(GameFolderTest, TrackPacksAndTestTracksHoldWhatTheInstallersUnpack)
{
    pb::StageTable table;
    table.InitStages();
    for (int n = 1; n <= 5; ++n) {
        // Each BTBstages archive opens with the btb password, and its listing is compared with the
        // catalogue.
        const QStringList inner = listArchive(game(QStringLiteral("DEVAZ/BTBstages%1.7z").arg(n)), kBtbPw);
        int stages = 0;
        for (int group = 0; group < pb::StageTable::kGroupCount; ++group) {
            // The list items are indexed by stage number, so they must come one per stage, in
            // catalogue order.
            const auto items = pb::stageListItems(table, group);
            for (int stage = 0; stage < table.stageCount(group); ++stage) {
                // Every catalogue stage of pack n must appear as "<list text>.7z". The count check
                // below then makes sure the archive holds exactly those stages and nothing more.
                if (table.at(group, stage).BtbPack == n) {
                    ++stages;
                    EXPECT_TRUE(
                        inner.contains(items[static_cast<std::size_t>(stage)].text + QStringLiteral(".7z")))
                        << qPrintable(items[static_cast<std::size_t>(stage)].text);
                }
            }
        }
        EXPECT_GT(stages, 0);
        EXPECT_EQ(inner.size(), stages);
    }
    const QStringList rx =
        QDir(game(QStringLiteral("RXTarvo"))).entryList({QStringLiteral("*.7z")}, QDir::Files);
    ASSERT_FALSE(rx.isEmpty());
    for (const QString& track : rx) {
        // The RXTarvo archives open with no password, and each one must contain
        // Plugins/rbr_rx.dll.
        EXPECT_TRUE(listArchive(game(QStringLiteral("RXTarvo/")) + track, QString())
                        .contains(QStringLiteral("Plugins/rbr_rx.dll")))
            << qPrintable(track);
    }
}

TEST_F(GameFolderTest, GameFilesTheStagePreparationNeedsExist)
{
    const Ini tracks = parseIni(readAll(game(QStringLiteral("Maps/Tracks.ini"))));
    const QString map41 = value(tracks, QStringLiteral("Map41"), QStringLiteral("TrackName"));
    // parseIni keeps quotes and backslashes as written, so the value is compared with its quotes.
    EXPECT_EQ(map41, QStringLiteral("\"Maps\\track-41\""));
    const Ini rbr = parseIni(readAll(game(QStringLiteral("RichardBurnsRally.ini"))));
    EXPECT_EQ(value(rbr, QStringLiteral("Settings"), QStringLiteral("Fullscreen")), QStringLiteral("true"));
    // Every track folder of the catalogue (apart from BTB stages, which run from RX_CONTENT).
    pb::StageTable table;
    table.InitStages();
    for (int group = 0; group < pb::StageTable::kGroupCount; ++group) {
        for (int stage = 0; stage < table.stageCount(group); ++stage) {
            const pb::StageInfo& info = table.at(group, stage);
            // A BtbPack of 0 marks a stage that is not a BTB stage. Its TrackFolder, with
            // backslashes turned into '/', must be a folder under Maps.
            if (info.BtbPack == 0) {
                EXPECT_TRUE(
                    QFileInfo(game(QStringLiteral("Maps/") + QString(info.TrackFolder).replace('\\', '/')))
                        .isDir())
                    << qPrintable(info.TrackFolder);
            }
        }
    }
    for (const char* file :
         {"Audio.ini", "Audio/Cars/Effects.ini", "Audio/Cars/Cars.ini", "Eyoda7698/Sounds/Audio/basic.ini",
          "Eyoda7698/Sounds/Effects/basic.ini", "Eyoda7698/Sounds/Engines/basic.ini", "7za.exe"}) {
        EXPECT_TRUE(QFileInfo::exists(game(QString::fromLatin1(file)))) << file;
    }
}

// The installation ships the records database: the generator writes it unless told not to.
TEST_F(GameFolderTest, RecordsDatabaseHasTheShippedTables)
{
    // A copy: the folder is shared by the other tests of the suite.
    const QString path = m_work.filePath(QStringLiteral("Chronos.mdb"));
    // QFile::copy fails when the target already exists. m_work is fresh for each test, so the copy
    // can only fail when the shipped file is missing.
    ASSERT_TRUE(QFile::copy(game(QStringLiteral("Chronos/Chronos.mdb")), path));
    {
        // A named connection, so removeDatabase below can drop it. The enclosing block destroys db
        // and q first, since a connection should not be removed while objects still use it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-records"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // record() of a missing table is empty, so each of its columns gives -1 and fails
        // separately.
        const QSqlRecord pilotes = db.record(QStringLiteral("Pilotes"));
        const QSqlRecord vide = db.record(QStringLiteral("vide"));
        for (const char* column :
             {"ID", "pseudo", "Car", "Pack", "Slot", "Modd", "Stage", "Meteo", "Night", "Tyre", "Compteur"}) {
            EXPECT_GE(pilotes.indexOf(QString::fromLatin1(column)), 0) << column;
        }
        for (const char* column : {"ID", "pseudo", "Ssession", "SSplit1", "STime", "Se3", "RTime", "Re2",
                                   "MSplit1", "MSplit2", "MTime", "MDate", "Me2", "Me3", "Compteur"}) {
            EXPECT_GE(vide.indexOf(QString::fromLatin1(column)), 0) << column;
        }
        // Inserting without an ID numbers the row, as the client relies on.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Pilotes ([pseudo],[Compteur]) VALUES ('7 - x','1')")));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID FROM Pilotes")) && q.next());
        // The ID was left out of the insert, so a positive value shows the database numbered the
        // row itself.
        EXPECT_GT(q.value(0).toInt(), 0);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-records"));
}

TEST_F(GameFolderTest, SecondRunWritesTheSameFolder)
{
    const QString two = m_work.filePath(QStringLiteral("two"));
    // A second generation, into a fresh folder of this test, with the same passwords and no extra
    // arguments.
    const ProgramRun run = generate(two);
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    auto files = [](const QString& root) {
        QStringList list;
        // Hidden files are included, so a stray dot file in either folder makes the two lists
        // differ.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            list << QDir(root).relativeFilePath(it.next());
        }
        list.sort();
        return list;
    };
    const QStringList first = files(out());
    // Both folders must hold the same relative paths, in sorted order, before their contents are
    // compared.
    ASSERT_EQ(first, files(two));
    for (const QString& rel : first) {
        const QString a = QDir(out()).filePath(rel);
        const QString b = QDir(two).filePath(rel);
        // 7-Zip draws a fresh random IV for each encrypted archive, so their bytes (and those of
        // archives and lists holding them) differ; everything else must match byte for byte.
        const bool encrypted =
            rel.endsWith(QStringLiteral(".7z")) && !rel.contains(QStringLiteral("RXTarvo/"));
        if (!encrypted) {
            EXPECT_EQ(md5(a), md5(b)) << qPrintable(rel);
        }
    }
}

TEST_F(GameFolderTest, PaddingGrowsTheContainerAndKeepsItsDigestListed)
{
    const QString padded = m_work.filePath(QStringLiteral("padded"));
    // --pad-mb 2 asks the generator to pad the container. The two checks below require it to
    // exceed 2 MiB (2,097,152 bytes) and to be more than 2,000,000 bytes larger than the unpadded
    // one.
    const ProgramRun run = generate(padded, {QStringLiteral("--pad-mb"), QStringLiteral("2")});
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    const QString xyz = padded + QStringLiteral("/RBR/Eyoda7698/xyz.7z");
    EXPECT_GT(QFileInfo(xyz).size(), 2 * 1024 * 1024);
    EXPECT_GT(QFileInfo(xyz).size(),
              QFileInfo(game(QStringLiteral("Eyoda7698/xyz.7z"))).size() + 2 * 1000 * 1000);
    ASSERT_TRUE(unpack(padded + QStringLiteral("/RBR/Eyoda7698/QXM.7z"), kInnerPw, m_work.path(),
                       {QStringLiteral("QXM.ini")}));
    // The [MD5] list of the padded folder must hold the padded container's own digest, so padding
    // happens before the list is written.
    EXPECT_EQ(value(parseIni(readAll(m_work.filePath(QStringLiteral("QXM.ini")))), QStringLiteral("MD5"),
                    QStringLiteral("xyz.7z"))
                  .toLatin1(),
              md5(xyz));
}

// Every bad argument or input must be refused with exit code 2, and an output folder that is not
// empty with exit code 1. No case may write anything.
TEST(GameFolderCommandLine, RefusesBadInput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // keep.txt makes dir not empty, which the last case relies on. The checks at the end make sure
    // no refused run touched it.
    QFile keep(dir.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    struct Case
    {
        const char* what;
        QStringList args;
        QString input;
        int exitCode;
    };
    const QString out = dir.filePath(QStringLiteral("a"));
    const QString stdinPasswords = QStringLiteral("--passwords-stdin");
    // Cases without input write nothing to standard input, and all share the same out path. Since
    // none may create it, each case sees the same state.
    const Case cases[] = {
        {"no --out", {}, {}, 2},
        {"negative padding",
         {QStringLiteral("--out"), out, QStringLiteral("--pad-mb"), QStringLiteral("-1")},
         {},
         2},
        {"empty password", {QStringLiteral("--out"), out, stdinPasswords}, QStringLiteral("inner="), 2},
        {"unknown password", {QStringLiteral("--out"), out, stdinPasswords}, QStringLiteral("outer=x"), 2},
        {"a password on the command line",
         {QStringLiteral("--out"), out, QStringLiteral("--inner-password"), QStringLiteral("x")},
         {},
         2},
        {"unknown prefix",
         {QStringLiteral("--out"), out, QStringLiteral("--wine-arch"), QStringLiteral("win16")},
         {},
         2},
        {"folder not empty", {QStringLiteral("--out"), dir.path()}, {}, 1},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram(generatorPath(), c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.output.constData();
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("keep.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("RBR"))));
    // No refused run may have created its output folder, nor a game folder inside the non-empty
    // one.
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A folder as a player's looks after a while, in a 64-bit Wine prefix: what the preparation and
// the shut-down have to find, and the pack versions where the client's registry reader finds them.
TEST_F(GameFolderTest, UsedFolderHoldsWhatAPlayersFolderGathersInASixtyFourBitPrefix)
{
    const QString used = m_work.filePath(QStringLiteral("used"));
    // A used folder in a 64-bit prefix, with the given computer name and without the records
    // database.
    const ProgramRun run = generate(used, {QStringLiteral("--used"), QStringLiteral("--wine-arch"),
                                           QStringLiteral("win64"), QStringLiteral("--computer-name"),
                                           QStringLiteral("TESTPC"), QStringLiteral("--no-records-db")});
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    const QDir rbr(used + QStringLiteral("/RBR"));
    QStringList expected;
    // Twenty track files, five letters by four folders, such as "Maps/NS/G_track-81/track.ini".
    for (const char* letter : {"T", "G", "S", "M", "C"}) {
        for (const char* folder :
             {"Maps/%1_track-80", "Maps/NS/%1_track-81", "Maps/SuperS/S1/%1_track-82", "Maps/%1_track-10"}) {
            expected << QString::fromLatin1(folder).arg(QString::fromLatin1(letter)) +
                            QStringLiteral("/track.ini");
        }
    }
    for (const char* file : {"Physics/physics.ini",
                             "Physics/Cars/car.lsp",
                             "Scripts/scripts.ini",
                             "Misc/other.ini",
                             "Misc/oldtexture.dds",
                             "Misc/minimap.dds",
                             "Misc/Digital.ini",
                             "Misc/carinfo.ini",
                             "Misc/ai/driver1.ai",
                             "Misc/ai/old/driver2.ai",
                             "Plugins/Cheat.dll",
                             "Plugins/OLDHUD.DLL",
                             "Plugins/readme.txt",
                             "Plugins/Light.dll",
                             "Plugins/EQ_Mix.dll",
                             "Plugins/rbrtm.dll",
                             "Plugins/GaugerPlugin.dll",
                             "SavedGames/Profile1.lsp",
                             "SavedGames/rbr_normal/Profile1.lsp",
                             "SavedGames/WRC2008_Gravel/Profile1.lsp",
                             "SavedGames/WRC2008_Gravel/Career.lsp",
                             "SavedGames/notalsp",
                             "Eyoda7698/QXF.ini",
                             "TESTPC.dmp",
                             "TESTPC_2010-01-01_120000.dmp",
                             "OTHERPC.dmp",
                             "CRASHDUMP.TXT",
                             "Maps/track-10/track.ini"}) {
        // The dump files include one named after the computer name given on the command line and
        // one under another name.
        expected << QString::fromLatin1(file);
    }
    for (const QString& file : expected) {
        EXPECT_TRUE(QFileInfo(rbr.filePath(file)).isFile()) << qPrintable(file);
    }
    // The pack's saved profile must differ in content from the one at the root of SavedGames.
    EXPECT_NE(readAll(rbr.filePath(QStringLiteral("SavedGames/WRC2008_Gravel/Profile1.lsp"))),
              readAll(rbr.filePath(QStringLiteral("SavedGames/Profile1.lsp"))))
        << "the pack's saved game is its own";
    // --no-records-db leaves out Chronos.mdb.
    EXPECT_FALSE(QFileInfo::exists(rbr.filePath(QStringLiteral("Chronos/Chronos.mdb"))));

    const QString reg = used + QStringLiteral("/prefix/system.reg");
    // A 64-bit prefix is marked by its arch line, and it holds the keys under Wow6432Node.
    EXPECT_TRUE(readAll(reg).contains("#arch=win64\n"));
    EXPECT_TRUE(readAll(reg).contains("[Software\\\\Wow6432Node\\\\SCi Games"));
    auto registry = pb::platform::createRegistryReader(reg.toStdString());
    // The lookups use the plain key paths, without Wow6432Node, while the file stores them under
    // it, so the reader must reach them there.
    EXPECT_EQ(
        registry->readMachineString("Software\\SCi Games\\Richard Burns Rally\\Eyoda7698\\Packs", "WRC2008"),
        "3.1");
    EXPECT_EQ(
        registry->readMachineString("Software\\SCi Games\\Richard Burns Rally\\Tarvo\\PacksBTB", "Pack2"),
        "2.1");
}

} // namespace
