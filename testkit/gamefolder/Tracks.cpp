// The game's map list and track folders, the BTB stage packs and the RX test tracks.
#include <set>

#include <QDir>

#include "FolderWriter.h"
#include "Generator.h"
#include "PackageData.h"
#include "prep/StageCatalogue.h"
#include "prep/StageList.h"

namespace standin {

// Builds a track.ini with the folder and display name. It sits outside the anonymous namespace,
// and writeUsedFolder also calls it, with the map path minus its leading Maps\.
QByteArray trackIni(const QString& folder, const QString& name)
{
    return IniText()
        .section(QStringLiteral("Track"))
        .key(QStringLiteral("Folder"), folder)
        .key(QStringLiteral("Name"), name)
        .bytes();
}

namespace {

// The plug-in bytes name their source, BTB or RXTarvo, so the two kinds of rbr_rx.dll differ.
FileSet rxTrackFiles(const QString& name, const QString& from)
{
    return {
        {QStringLiteral("Plugins\\rbr_rx.dll"), placeholderBinary(QStringLiteral("RX plug-in from ") + from)},
        {QStringLiteral("RX_CONTENT\\%1\\track.ini").arg(name),
         trackIni(QStringLiteral("RX_CONTENT"), name)}};
}

} // namespace

// Collects map numbers and track folders from every stage not in a BTB pack and from each group's
// stage list, then writes Maps\Tracks.ini and one track.ini per folder. emplace keeps the first
// name for a repeated key, so a stage's own name wins over a list text for the same map number.
pb::Status writeTracks(Context& ctx)
{
    pb::StageTable table;
    table.InitStages();
    std::map<int, QString> maps;        // map number -> stage name that first names it
    std::map<QString, QString> folders; // track folder -> stage name
    for (int group = 0; group < pb::StageTable::kGroupCount; ++group) {
        for (int stage = 0; stage < table.stageCount(group); ++stage) {
            const pb::StageInfo& info = table.at(group, stage);
            if (info.BtbPack > 0) {
                continue; // BTB stages run from RX_CONTENT
            }
            folders.emplace(info.TrackFolder, info.Name);
            maps.emplace(info.TrackId, info.Name);
        }
        for (const auto& item : pb::stageListItems(table, group)) {
            maps.emplace(item.data, item.text);
        }
    }
    FileSet files;
    // The game's own map entries point at its own folders, Maps\track-<number>.
    IniText tracks;
    for (const auto& [id, name] : maps) {
        // Map 10 becomes section Map10 with TrackName  "Maps\track-10", leading space and quotes
        // included, and the folder track-10, which is added only if no stage already named it.
        const QString folder = QStringLiteral("track-%1").arg(id);
        tracks.section(QStringLiteral("Map%1").arg(id))
            .key(QStringLiteral("TrackName"), QStringLiteral(" \"Maps\\%1\"").arg(folder))
            .key(QStringLiteral("Comment"), name);
        folders.emplace(folder, name);
    }
    files[QStringLiteral("Maps\\Tracks.ini")] = tracks.bytes();
    for (const auto& [folder, name] : folders) {
        files[QStringLiteral("Maps\\%1\\track.ini").arg(folder)] = trackIni(folder, name);
    }
    return ctx.writeFiles(ctx.gameDir, files);
}

// For each BTB pack, packs one inner archive per stage of that pack into the staging folder
// btb<n>, then stores that folder into DEVAZ\BTBstages<n>.7z with the BTB password; the RX test
// tracks follow in RXTarvo.
pb::Status writeTrackPacks(Context& ctx)
{
    pb::StageTable table;
    table.InitStages();
    const QString devaz = QDir(ctx.gameDir).filePath(QStringLiteral("DEVAZ"));
    for (const BtbPackDef& btb : btbPacks()) {
        // One inner archive per stage, named by the stage's list text.
        const QString packFolder = QDir(ctx.stagingDir).filePath(QStringLiteral("btb%1").arg(btb.number));
        for (int group = 0; group < pb::StageTable::kGroupCount; ++group) {
            const auto items = pb::stageListItems(table, group);
            for (int stage = 0; stage < table.stageCount(group); ++stage) {
                if (table.at(group, stage).BtbPack != btb.number) {
                    continue;
                }
                // Indexing the list items by stage number assumes stageListItems gives one item
                // per stage, in table order.
                const QString text = items[static_cast<std::size_t>(stage)].text;
                const QString archive = QDir(packFolder).filePath(text + QStringLiteral(".7z"));
                if (const auto s = ctx.packFiles(archive, rxTrackFiles(text, QStringLiteral("BTB")),
                                                 ctx.options.btbPassword);
                    !s) {
                    return s;
                }
            }
        }
        Archiver::Options options;
        options.password = ctx.options.btbPassword;
        options.storeOnly = true;
        const QString packPath = QDir(devaz).filePath(QStringLiteral("BTBstages%1.7z").arg(btb.number));
        if (const auto s = ctx.archiver.pack(packPath, packFolder, options); !s) {
            return s;
        }
    }
    const QString rx = QDir(ctx.gameDir).filePath(QStringLiteral("RXTarvo"));
    // Each test track gets the RX plug-in and its RX_CONTENT track.ini, packed with an empty
    // password.
    for (const QString& name : rxTestTracks()) {
        if (const auto s = ctx.packFiles(QDir(rx).filePath(name + QStringLiteral(".7z")),
                                         rxTrackFiles(name, QStringLiteral("RXTarvo")), QString());
            !s) {
            return s;
        }
    }
    return pb::Status::success();
}

} // namespace standin
