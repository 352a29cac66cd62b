// standin-gamefolder: writes a complete stand-in game folder with its package into a folder.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include "core/MachineId.h"
#include "Generator.h"
#include "platform/MachineIdentity.h"
#include "platform/SettingsStore.h"
#include "prep/ArchivePasswords.h"

namespace {

// Passwords never travel on a command line, where every process of the machine can read them.
// Lines "container=…", "inner=…", "btb=…" (UTF-8); the text after the first "=" is the password,
// as it stands. (The official archive's password is built into the client.) An error text, or ""
// when every line was good.
QString readPasswords(standin::GeneratorOptions& options)
{
    // Reads to the end of standard input, so the caller has to close its end of the pipe or this
    // call never returns.
    QTextStream in(stdin);
    // UTF-8 is set explicitly so that non-ASCII passwords arrive the same whatever the system
    // locale is.
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        // Blank lines are skipped, so a trailing newline or an empty line between entries does no
        // harm.
        if (line.isEmpty()) {
            continue;
        }
        // Only the first "=" splits the line: "inner=a=b" gives name "inner" and password "a=b". A
        // line without "=" gets -1 here, left(-1) returns the whole line as the name, and the
        // password stays empty. So "inner" alone fails with "must not be empty".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = line.left(equals);
        const QString password = equals < 0 ? QString() : line.mid(equals + 1);
        // Names must match exactly, case included, so "Inner=x" is reported as an unknown name.
        QString* target = name == QLatin1String("container") ? &options.containerPassword
                          : name == QLatin1String("inner")   ? &options.innerPassword
                          : name == QLatin1String("btb")     ? &options.btbPassword
                                                             : nullptr;
        // Reading stops at the first bad line; the passwords already assigned stay in options, but
        // main exits with code 2 before they are used.
        if (target == nullptr) {
            return QStringLiteral("unknown password \"%1\" on standard input (container, inner or btb)")
                .arg(name);
        }
        if (password.isEmpty()) {
            return QStringLiteral("the %1 password must not be empty").arg(name);
        }
        *target = password;
    }
    // The empty string is the success signal that main tests with isEmpty().
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("standin-gamefolder"));

    // parse() is used rather than process() so that a bad command line is reported with this
    // tool's prefix and exits with code 2.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a stand-in game folder (<out>/RBR) with its package and a Wine-style registry "
                       "(<out>/prefix/system.reg) holding the installed pack versions."));
    parser.addHelpOption();
    // The default-constructed options only supply the seed's default for the help text, so the
    // help always shows the generator's real default.
    const standin::GeneratorOptions defaults;
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Output folder (empty or missing)."),
                                 QStringLiteral("dir"));
    const QCommandLineOption passwordsIn(
        QStringLiteral("passwords-stdin"),
        QStringLiteral("Read the archive passwords from standard input, one \"name=password\" line each for "
                       "container, inner and btb (a name left out keeps its test password)."));
    const QCommandLineOption pad(QStringLiteral("pad-mb"),
                                 QStringLiteral("Incompressible megabytes added to the container."),
                                 QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the generated data."),
                                  QStringLiteral("n"), QString::number(defaults.seed));
    const QCommandLineOption records(
        QStringLiteral("records-db"),
        QStringLiteral("Write the personal records database Chronos\\Chronos.mdb (the default)."));
    const QCommandLineOption noRecords(QStringLiteral("no-records-db"),
                                       QStringLiteral("Leave the personal records database out."));
    const QCommandLineOption accessRecords(
        QStringLiteral("access-records-db"),
        QStringLiteral(
            "Write Chronos\\Chronos.mdb as an older installation ships it: an Access (Jet) file."));
    const QCommandLineOption wineArch(
        QStringLiteral("wine-arch"),
        QStringLiteral(
            "Wine prefix of the registry file: win32 (default) or win64 (keys below Wow6432Node)."),
        QStringLiteral("arch"), QStringLiteral("win32"));
    const QCommandLineOption used(
        QStringLiteral("used"),
        QStringLiteral(
            "Also write what a player's game folder gathers with use (see docs/standin-gamefolder.md)."));
    const QCommandLineOption computer(
        QStringLiteral("computer-name"),
        QStringLiteral("Computer name of the crash dumps of --used (default: this "
                       "computer's)."),
        QStringLiteral("name"));
    const QCommandLineOption archiver(
        QStringLiteral("archiver"),
        QStringLiteral("7-Zip console archiver to use (default: 7zz, 7za or 7z)."), QStringLiteral("path"));
    const QCommandLineOption storePasswords(
        QStringLiteral("store-passwords"),
        QStringLiteral("Also store the package's archive passwords (container, package, BTB) in the client's "
                       "settings (the demo; the settings folder follows PB_CONFIG_DIR)."));
    parser.addOptions({out, passwordsIn, pad, seed, records, noRecords, accessRecords, wineArch, used,
                       computer, archiver, storePasswords});
    // Unknown options or an option missing its value end here with exit code 2, before any file is
    // written.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "standin-gamefolder: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // showHelp prints the help and ends the process with exit code 0, so no later line runs.
        parser.showHelp(0);
    }

    standin::GeneratorOptions options;
    options.outDir = parser.value(out);
    // The records database is written unless --no-records-db is given.
    options.recordsDb = !parser.isSet(noRecords);
    options.accessRecordsDb = parser.isSet(accessRecords);
    // Any value other than exactly "win64" selects the win32 layout here; the check further down
    // rejects values that are neither.
    options.win64Prefix = parser.value(wineArch) == QLatin1String("win64");
    options.used = parser.isSet(used);
    // The machine identity is queried only when --computer-name is absent. Its text may be empty,
    // which matters only with --used (checked below).
    options.computerName = parser.isSet(computer)
                               ? parser.value(computer)
                               : pb::GetComputerNameText(*pb::platform::makeSystemMachineIdentity());
    options.archiver = parser.value(archiver);
    bool padOk = false;
    bool seedOk = false;
    // toInt fails on text such as "ten", and "-3" parses but is rejected by the range check below.
    // toUInt rejects a negative seed by leaving seedOk false.
    options.padMb = parser.value(pad).toInt(&padOk);
    options.seed = parser.value(seed).toUInt(&seedOk);
    // All usage errors exit with code 2; only a failure while generating or storing exits with
    // code 1.
    if (options.outDir.isEmpty()) {
        std::fprintf(stderr, "standin-gamefolder: --out is required\n");
        return 2;
    }
    if (!padOk || options.padMb < 0 || !seedOk) {
        std::fprintf(stderr, "standin-gamefolder: --pad-mb and --seed take a whole number of 0 or more\n");
        return 2;
    }
    if (parser.value(wineArch) != QLatin1String("win32") && !options.win64Prefix) {
        std::fprintf(stderr, "standin-gamefolder: --wine-arch takes win32 or win64\n");
        return 2;
    }
    if (options.used && options.computerName.isEmpty()) {
        std::fprintf(stderr, "standin-gamefolder: no computer name to name the crash dumps after\n");
        return 2;
    }
    // Standard input is read only after the command line has passed every check, so a bad command
    // line exits without consuming it.
    if (parser.isSet(passwordsIn)) {
        if (const QString error = readPasswords(options); !error.isEmpty()) {
            std::fprintf(stderr, "standin-gamefolder: %s\n", qPrintable(error));
            return 2;
        }
    }
    // Any password name absent from standard input keeps the test password that GeneratorOptions
    // starts with.
    const pb::Status status = standin::generateGameFolder(options);
    if (!status) {
        std::fprintf(stderr, "standin-gamefolder: %s\n", qPrintable(status.message()));
        return 1;
    }
    // Passwords are stored only after the folder was generated successfully, so the settings never
    // name passwords for a folder that was not written.
    if (parser.isSet(storePasswords)) {
        const auto store = pb::platform::createSettingsStore();
        // All three StoreArchivePassword calls run while the list is being built, before any
        // status is checked. The loop then reports only the first failure. The inner password is
        // stored under the Package kind.
        for (const pb::Status& stored :
             {pb::StoreArchivePassword(*store, pb::ArchivePasswordKind::Container, options.containerPassword),
              pb::StoreArchivePassword(*store, pb::ArchivePasswordKind::Package, options.innerPassword),
              pb::StoreArchivePassword(*store, pb::ArchivePasswordKind::Btb, options.btbPassword)}) {
            if (!stored) {
                std::fprintf(stderr, "standin-gamefolder: %s\n", qPrintable(stored.message()));
                return 1;
            }
        }
    }
    return 0;
}
