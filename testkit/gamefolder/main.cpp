// standin-gamefolder: writes a complete stand-in game folder with its package into a folder.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "Generator.h"
#include "platform/SettingsStore.h"
#include "prep/ArchivePasswords.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("standin-gamefolder"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a stand-in game folder (<out>/RBR) with its package and a Wine-style registry "
                       "(<out>/prefix/system.reg) holding the installed pack versions."));
    parser.addHelpOption();
    const standin::GeneratorOptions defaults;
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Output folder (empty or missing)."),
                                 QStringLiteral("dir"));
    const QCommandLineOption container(QStringLiteral("container-password"),
                                       QStringLiteral("Password of the container xyz.7z."),
                                       QStringLiteral("pw"), defaults.containerPassword);
    const QCommandLineOption inner(QStringLiteral("inner-password"),
                                   QStringLiteral("Password of every other package archive."),
                                   QStringLiteral("pw"), defaults.innerPassword);
    const QCommandLineOption btb(QStringLiteral("btb-password"),
                                 QStringLiteral("Password of the BTB stage packs and their stage archives."),
                                 QStringLiteral("pw"), defaults.btbPassword);
    const QCommandLineOption pad(QStringLiteral("pad-mb"),
                                 QStringLiteral("Incompressible megabytes added to the container."),
                                 QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the generated data."),
                                  QStringLiteral("n"), QString::number(defaults.seed));
    const QCommandLineOption records(
        QStringLiteral("records-db"),
        QStringLiteral("Also write the personal records database Chronos\\Chronos.mdb."));
    const QCommandLineOption archiver(
        QStringLiteral("archiver"),
        QStringLiteral("7-Zip console archiver to use (default: 7zz, 7za or 7z)."), QStringLiteral("path"));
    const QCommandLineOption storePasswords(
        QStringLiteral("store-passwords"),
        QStringLiteral("Also store the container and package passwords in the client's settings (the demo;"
                       " the settings folder follows PB_CONFIG_DIR)."));
    parser.addOptions({out, container, inner, btb, pad, seed, records, archiver, storePasswords});
    parser.process(app);

    standin::GeneratorOptions options;
    options.outDir = parser.value(out);
    options.containerPassword = parser.value(container);
    options.innerPassword = parser.value(inner);
    options.btbPassword = parser.value(btb);
    options.recordsDb = parser.isSet(records);
    options.archiver = parser.value(archiver);
    bool padOk = false;
    bool seedOk = false;
    options.padMb = parser.value(pad).toInt(&padOk);
    options.seed = parser.value(seed).toUInt(&seedOk);
    if (options.outDir.isEmpty()) {
        std::fprintf(stderr, "standin-gamefolder: --out is required\n");
        return 2;
    }
    if (!padOk || options.padMb < 0 || !seedOk) {
        std::fprintf(stderr, "standin-gamefolder: --pad-mb and --seed take a whole number of 0 or more\n");
        return 2;
    }
    if (options.containerPassword.isEmpty() || options.innerPassword.isEmpty() ||
        options.btbPassword.isEmpty()) {
        std::fprintf(stderr, "standin-gamefolder: passwords must not be empty\n");
        return 2;
    }
    const pb::Status status = standin::generateGameFolder(options);
    if (!status) {
        std::fprintf(stderr, "standin-gamefolder: %s\n", qPrintable(status.message()));
        return 1;
    }
    if (parser.isSet(storePasswords)) {
        const auto store = pb::platform::createSettingsStore();
        for (const pb::Status& stored :
             {pb::StoreArchivePassword(*store, pb::ArchivePasswordKind::Container, options.containerPassword),
              pb::StoreArchivePassword(*store, pb::ArchivePasswordKind::Package, options.innerPassword)}) {
            if (!stored) {
                std::fprintf(stderr, "standin-gamefolder: %s\n", qPrintable(stored.message()));
                return 1;
            }
        }
    }
    return 0;
}
