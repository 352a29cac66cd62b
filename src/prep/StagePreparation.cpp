/*
 * Prepares the game folder for one stage start. PrepareStageFiles reads the choice panel once,
 * then runs every step in a fixed order, showing percent progress on the panel and letting events
 * run between steps. It returns the Status of the first step whose failure ends the start. It sets
 * m_gamePath first, and every helper below builds its paths from it, so they depend on it having
 * run. changeSetup installs pack and mod archives only when the prepared-setup store records a
 * different pair. CheckPackIni and CheckFogIni compare the package's marker files with what was
 * just installed and add mismatches to the host's report.
 */
#include "prep/StagePreparation.h"

#include <chrono>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/GamePath.h"
#include "core/Ini.h"
#include "core/Prompter.h"
#include "core/TrackFolders.h"
#include "core/Waiter.h"
#include "prep/BtbInstaller.h"
#include "prep/CarSounds.h"
#include "prep/ChoicePanel.h"
#include "prep/ChoicePositions.h"
#include "prep/GameExeNames.h"
#include "prep/GameFolderHousekeeping.h"
#include "prep/GameIniFiles.h"
#include "prep/PackageArchives.h"
#include "prep/PanelFreeze.h"
#include "prep/PreparedSetupStore.h"
#include "prep/StageCatalogue.h"
#include "prep/StartHosts.h"

namespace pb {
namespace {

// The physics set of the game's own cars lies in the package under the pack list's English first
// entry, whatever language the list is shown in.
const QString kOwnCarsPhysics = QStringLiteral("Choose Pack");

const QString kGameIni = QStringLiteral("RichardBurnsRally.ini");
const QString kPhysicsFile = QStringLiteral("physics.rbz");

// Native separators make a path built with backslash joins show consistently, and CRLF puts the
// path on its own line of the prompt.
QString fileNotFound(const QString& path)
{
    return QStringLiteral("File not found:\r\n%1").arg(QDir::toNativeSeparators(path));
}

} // namespace

// Mod positions map to the table as position minus 1; for example, 5 gives mods[4] with letter
// "V", track letter "M" and suffix "_v". The normal and Monte-Carlo mods share the "_z" physics
// suffix.
std::optional<ModFiles> modFiles(int modPosition)
{
    // Built on first call; each call returns a copy of one entry.
    static const ModFiles mods[] = {
        {QStringLiteral("X"), QStringLiteral("T"), QStringLiteral("_x")}, // Tarmac Mod
        {QStringLiteral("W"), QStringLiteral("G"), QStringLiteral("_w")}, // Gravel Mod
        {QStringLiteral("Y"), QStringLiteral("S"), QStringLiteral("_y")}, // Snow Mod
        {QStringLiteral("Z"), QString(), QStringLiteral("_z")},           // Normal Mod
        {QStringLiteral("V"), QStringLiteral("M"), QStringLiteral("_v")}, // Mix Mod
        {QStringLiteral("U"), QStringLiteral("C"), QStringLiteral("_z")}, // Monte-Carlo Mod
    };
    // Position 0 and the -1 of a list without selection give nothing, which makes
    // PrepareStageFiles stop with a prompt.
    if (modPosition < 1 || modPosition > 6) {
        return std::nullopt;
    }
    return mods[modPosition - 1];
}

// WeatherBad is tested before the 3..6 range; for example, weather 4 gives 2 and weather 0 gives
// 0. PrepareStageFiles passes the same value to ExtractPhysics and to CheckPackIni, so the check
// expects exactly what was unpacked.
int physicsVariant(int weatherPosition)
{
    if (weatherPosition == choice::WeatherBad) {
        return 1;
    }
    return weatherPosition >= 3 && weatherPosition <= 6 ? 2 : 0;
}

// Only references and the services are stored, so every object passed in must outlive the
// preparation.
StagePreparation::StagePreparation(Services services, ChoiceRefs choice, BtbInstaller& btb,
                                   StageStartHost& host, StartWindowHost& window, StartState& state)
    : m_services(std::move(services)), m_choice(choice), m_btb(btb), m_host(host), m_window(window),
      m_state(state)
{}

void StagePreparation::progress(int percent)
{
    SetProgress(m_choice.controls, percent);
}

IniWriteServices StagePreparation::iniWrites() const
{
    return {.waiter = m_services.waiter, .prompter = m_services.prompter, .beep = m_services.beep};
}

void StagePreparation::events()
{
    m_services.waiter.processEvents();
}

// Rounds to whole milliseconds; for example, LoadingMode 3 halved is 1.5 s, which becomes 1500 ms.
void StagePreparation::waitSeconds(double seconds)
{
    m_services.waiter.sleep(std::chrono::milliseconds(std::llround(seconds * 1000)));
}

QDateTime StagePreparation::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTime();
}

// The driver sees the message in a critical prompt, and the returned failure carries the same
// text.
Status StagePreparation::stop(const QString& message)
{
    m_services.prompter.tell(message, {}, PromptIcon::Critical);
    return Status::failure(message);
}

Status StagePreparation::PrepareStageFiles()
{
    // The settings are copied once here, but changeSetup and writeWindowMode read
    // m_window.settings() again.
    const StartSettings settings = m_window.settings();
    m_gamePath = settings.GamePath;
    ChoicePanelControls& c = m_choice.controls;
    // The stage is taken once: the lists may change while the preparation lets events run.
    const StageInfo stage = m_choice.stages.at(c.cmbCountry.currentIndex(), c.cmbStage.currentIndex());
    // The list item data may differ from the record's TrackId for a few overridden entries; it is
    // used only for stages without a TrackFolder.
    const std::optional<qint32> trackNumber = c.cmbStage.currentData();
    // A BTB stage is prepared before any progress is shown, so a failure leaves the rest of the
    // folder untouched.
    if (stage.BtbPack > 0 && !m_btb.PrepareBtbStage(QString::number(stage.BtbPack))) {
        return Status::failure(QStringLiteral("The BTB stage could not be prepared"));
    }
    // The starts turn "Choose Mod" into the normal mod before they prepare.
    const std::optional<ModFiles> mod = modFiles(c.cmbMod.currentIndex());
    if (!mod) {
        return stop(QStringLiteral("Choose a mod first !"));
    }
    PackageArchives& archives = m_services.archives;

    progress(1);
    // A game file that cannot be unpacked is recorded as an installation problem; the game keeps
    // the files it has. A missing container is a broken installation, which ends the program.
    if (Status got = archives.ExtractGameFiles(); isBrokenInstallation(got)) {
        return got;
    }
    // The pack ini files are removed after the game files are unpacked and before the mod change,
    // so each archive step below writes them afresh.
    DeletePackIniFiles(m_gamePath);
    progress(5);

    // changeSetup drives the bar from 10 to 40 and returns early when the pack and mod are
    // unchanged.
    if (Status changed = changeSetup(*mod); !changed.ok()) {
        return changed;
    }

    const int weather = c.cmbWeather.currentIndex();
    const int variant = physicsVariant(weather);
    if (Status got = archives.ExtractPhysics(mod->letter, variant); !got.ok()) {
        return got;
    }
    progress(42);
    events();
    // Only a running rally checks pack.ini, and CheckPackIni itself narrows this further to
    // official rallies.
    if (m_host.rallyInProgress()) {
        CheckPackIni(mod->letter, variant);
    }

    // One timestamp is shared by both set-aside steps below.
    const QDateTime stamp = now();
    progress(43);
    SetAsidePhysicsFolder(m_gamePath, stamp, m_services.waiter);
    progress(45);
    CleanMiscFolder(m_gamePath);
    progress(47);
    DisableForeignPlugins(m_gamePath);
    progress(49);
    SetAsideScriptsFolder(m_gamePath, stamp, m_services.waiter);
    progress(51);
    ApplyCarSounds(m_gamePath, c.cmbPack.currentIndex(), m_choice.cars.row(c.cmbCar.currentIndex()),
                   m_services.waiter, settings.PauseMode);

    progress(65);
    if (Status written = writeWindowMode(); !written.ok()) {
        return written;
    }
    progress(67);
    // The values read before writing are not kept: the dialogs read the files themselves.
    (void)ApplyGraphicsSettings(m_gamePath, m_services.store,
                                {settings.ProfileName, settings.ManageGameIni, settings.NightIni,
                                 settings.BtbIni, m_choice.state.NightSelected == 1,
                                 stage.BtbPack > 0 || m_host.btbStart()},
                                iniWrites());
    progress(70);
    // A stage with a TrackFolder points its own TrackId entry at that folder. Otherwise the list's
    // map number is used; for example, data 31 writes TrackName " \"Maps\\track-31\"" into
    // [Map31].
    if (Status written = writeMapEntry(stage.TrackFolder,
                                       stage.TrackFolder.isEmpty() ? trackNumber.value_or(0) : stage.TrackId);
        !written.ok()) {
        return written;
    }

    progress(80);
    // Waits half the loading pause here and the full pause at the end.
    waitSeconds(settings.LoadingMode * 0.5);
    PreparedSetupStore store(m_services.store);
    (void)store.setValue(kPreparedTrackFolderKey, stage.TrackFolder);
    (void)store.setValue(kPreparedTrackIdKey, QString::number(stage.TrackId));
    progress(85);

    // Extracted after the map entry and the store update, so a failure here leaves both already
    // written.
    if (Status got = extractPhysicsSet(*mod); !got.ok()) {
        return got;
    }
    progress(90);
    if (Status got = extractWeather(*mod); !got.ok()) {
        return got;
    }

    progress(92);
    // With names off, the bar still jumps to 95, matching the value writeNames shows after its exe
    // write.
    if (settings.EnableShowName != 0) {
        writeNames(stage.ExeName, stage.ExeNameBytes, stage.ExeNameOffset);
    } else {
        progress(95);
    }
    progress(97);

    // Daylight only removes the light plugin. Night unpacks its files over the existing ones. Dusk
    // removes the plugin, then unpacks. Any other position leaves the light files as they are.
    switch (c.cmbNight.currentIndex()) {
    case choice::LightDaylight:
        DeleteLightPlugin(m_gamePath);
        break;
    case choice::LightNight:
        if (Status got = archives.ExtractNight(); !got.ok()) {
            return got;
        }
        break;
    case choice::LightDusk:
        DeleteLightPlugin(m_gamePath);
        if (Status got = archives.ExtractDusk(); !got.ok()) {
            return got;
        }
        break;
    default:
        break;
    }

    (void)ApplyCameraFov(m_gamePath, m_services.store, settings.ProfileName,
                         m_choice.cars.row(c.cmbCar.currentIndex()), m_choice.state.PackName, iniWrites());
    progress(99);
    progress(100);
    events();
    // The full loading pause runs after progress reaches 100, so the bar sits full while the
    // folder settles.
    waitSeconds(settings.LoadingMode);
    return Status::success();
}

Status StagePreparation::changeSetup(const ModFiles& mod)
{
    ChoicePanelControls& c = m_choice.controls;
    PreparedSetupStore store(m_services.store);
    PreparedSetup saved = store.setup();
    const QString pack = c.cmbPack.currentText();
    const QString modText = c.cmbMod.currentText();
    // Pack and mod are compared by list text, not position, so a change of display language counts
    // as a change of setup.
    if (pack == saved.package && modText == saved.mode) {
        return Status::success();
    }
    Waiter& waiter = m_services.waiter;
    // Only when something was installed before: its saved games and track folders are put away and
    // the store entries cleared.
    if (!saved.package.isEmpty() || !saved.mode.isEmpty()) {
        progress(10);
        events();
        StashSavedGames(m_gamePath, saved.package, modWord(saved.mode), waiter);
        progress(15);
        events();
        RestoreNormalSavedGames(m_gamePath);
        progress(20);
        events();
        StashTrackFolders(m_gamePath, saved.mode);
        progress(25);
        events();
        (void)store.clearSetup();
        // Clearing saved makes the pack differ below, so any setup change unpacks the pack again.
        // For example, saved (A, Gravel) with choice (A, Snow) clears both and re-extracts A.
        saved = {};
        progress(30);
    }
    progress(31);
    events();
    progress(32);
    // With the game's own cars, nothing is unpacked, and the store stays cleared after a change.
    if (c.cmbPack.currentIndex() != choice::PackOwnCars && c.cmbMod.currentIndex() != choice::ModChoose) {
        PackageArchives& archives = m_services.archives;
        // The store names a pack or a mod only once its archive is unpacked, so that a failed
        // installation is tried again at the next start rather than taken for done.
        if (pack != saved.package) {
            if (Status got = archives.ExtractPackFile(pack); !got.ok()) {
                return got;
            }
            (void)store.setValue(kPreparedPackKey, pack);
            progress(34);
        }
        // Within this branch the mod archive is unpacked on every setup change, even when only the
        // pack changed.
        if (Status got = archives.ExtractModPack(mod.letter); !got.ok()) {
            return got;
        }
        (void)store.setValue(kPreparedModeKey, modText);
        (void)store.setValue(kPreparedLetterKey, mod.letter.toLower());
        progress(36);
        events();
        // Normal saved games are put away before those of the new pack and mod are brought back.
        StashNormalSavedGames(m_gamePath, waiter);
        events();
        RestoreSavedGames(m_gamePath, pack, modWord(modText));
        waitSeconds(m_window.settings().LoadingMode);
        progress(37);
        events();
        // The normal mod has no track letter, so its track folders are not restored.
        if (!mod.trackLetter.isEmpty()) {
            RestoreTrackFolders(m_gamePath, mod.trackLetter);
        }
    }
    progress(40);
    return Status::success();
}

Status StagePreparation::writeWindowMode()
{
    const QString ini = gameFile(m_gamePath, kGameIni);
    const QString section = QStringLiteral("Settings");
    const QString key = QStringLiteral("Fullscreen");
    // Only a rally requires the ini. Outside a rally, the " false" is written back only if a rally
    // start found the game windowed.
    if (m_host.rallyInProgress()) {
        if (!QFileInfo(ini).isFile()) {
            return stop(fileNotFound(ini));
        }
        // Trimmed and lower-cased, so " FALSE " also marks the game as windowed; the flag is never
        // cleared here.
        if (ReadIniString(ini, section, key).trimmed().toLower() == QLatin1String("false")) {
            m_state.GameWasWindowed = true;
        }
        const QString commandLine = m_window.settings().CommandLine;
        // Only the exact command lines "/window" and "/test" keep the game windowed; any other
        // text writes " true".
        const bool windowed =
            commandLine == QLatin1String("/window") || commandLine == QLatin1String("/test");
        WriteIniKeyRetry(ini, section, key, windowed ? QStringLiteral(" false") : QStringLiteral(" true"),
                         iniWrites());
    } else if (m_state.GameWasWindowed) {
        WriteIniKeyRetry(ini, section, key, QStringLiteral(" false"), iniWrites());
    }
    return Status::success();
}

Status StagePreparation::writeMapEntry(const QString& trackFolder, int trackId)
{
    const QString tracks = gameFile(m_gamePath, QStringLiteral("Maps\\Tracks.ini"));
    if (!QFileInfo(tracks).isFile()) {
        return stop(fileNotFound(tracks));
    }
    // An empty folder falls back to the default folder name of the map number, such as "track-41"
    // for 41.
    const QString folder = trackFolder.isEmpty() ? QStringLiteral("track-%1").arg(trackId) : trackFolder;
    WriteIniKeyRetry(tracks, QStringLiteral("Map%1").arg(trackId), QStringLiteral("TrackName"),
                     QStringLiteral(" \"Maps\\%1\"").arg(folder), iniWrites());
    return Status::success();
}

Status StagePreparation::extractPhysicsSet(const ModFiles& mod)
{
    ChoicePanelControls& c = m_choice.controls;
    // The game's own cars take their physics from the fixed English entry, so a translated pack
    // list still finds the set.
    const QString pack =
        c.cmbPack.currentIndex() == choice::PackOwnCars ? kOwnCarsPhysics : c.cmbPack.currentText();
    // The set must come from this unpacking: the file of an earlier set waits aside and comes back
    // only when no new one appears.
    const QString physics = gameFile(m_gamePath, kPhysicsFile);
    const QString aside = physics + QStringLiteral(".previous");
    QFile::remove(aside);
    // False when there is no earlier file or the rename fails; then nothing is brought back on
    // failure.
    const bool setAside = QFileInfo(physics).isFile() && QFile::rename(physics, aside);
    if (Status got = m_services.archives.ExtractPhysicsSet(pack, mod.physicsSuffix); !got.ok()) {
        // The earlier set returns only if the failed unpacking left no new file.
        if (setAside && !QFileInfo::exists(physics)) {
            QFile::rename(aside, physics);
        }
        return got;
    }
    // The archive names the file in its own letter case.
    const QString unpacked = gameFile(m_gamePath, kPhysicsFile);
    // A new file that does not appear or settle ends the start. The earlier set is renamed back,
    // and the message names the pack and physics suffix.
    if (!WaitFileStable(unpacked, m_services.waiter)) {
        if (setAside) {
            QFile::rename(aside, physics);
        }
        return stop(QStringLiteral("%1\r\n%2 (%3%4)")
                        .arg(QString::fromLatin1(kPhysicsAbsent), QDir::toNativeSeparators(physics), pack,
                             mod.physicsSuffix));
    }
    // Success drops the earlier set, so only one physics file remains.
    QFile::remove(aside);
    return Status::success();
}

Status StagePreparation::extractWeather(const ModFiles& mod)
{
    PackageArchives& archives = m_services.archives;
    const bool rally = m_host.rallyInProgress();
    // A fog file is checked only after it unpacks and only during a rally; the number passed is
    // what QXF.ini must hold.
    const auto fog = [&](const char* number) {
        Status got = archives.ExtractFog(QLatin1String(number));
        if (got.ok() && rally) {
            CheckFogIni(QLatin1String(number));
        }
        return got;
    };
    switch (m_choice.controls.cmbWeather.currentIndex()) {
    case 3:
        return fog("1");
    case 4:
        return fog("2");
    case 5:
        return fog("3");
    // Damp and cloudy use their own archives, but CheckFogIni is given the numbers 4 and 5.
    case 6: {
        Status got = archives.ExtractDampWeather();
        if (got.ok() && rally) {
            CheckFogIni(QStringLiteral("4"));
        }
        return got;
    }
    case choice::WeatherCloudy: {
        Status got = archives.ExtractCloudyWeather();
        if (got.ok() && rally) {
            CheckFogIni(QStringLiteral("5"));
        }
        return got;
    }
    default:
        // Every other weather position unpacks the mod's archive for its letter.
        return archives.ExtractModArchive(mod.letter);
    }
}

void StagePreparation::writeNames(const QString& exeName, int bytes, qint64 offset)
{
    // The stage name goes into its slot using the byte count and offset from the stage record.
    const QString exe = gameFile(m_gamePath, QStringLiteral("RichardBurnsRally_SSE.exe"));
    // A name that cannot be written leaves the game's own; the start goes on.
    (void)WriteNameIntoGameExe(exe, exeName, bytes, offset);
    progress(95);
    // The game's own cars keep the names the freshly unpacked executable holds: the car table
    // still describes the pack chosen last.
    if (m_choice.controls.cmbPack.currentIndex() != choice::PackOwnCars) {
        (void)WriteNamesIntoGameExe(exe, m_choice.cars);
    }
}

// A mismatch adds an item such as ",*ES=3*ModW*<>*ModX" for stage 3, where "W" was found and "X"
// expected.
void StagePreparation::CheckPackIni(const QString& expectedLetter, int expectedVariant)
{
    if (!m_host.officialRally()) {
        return;
    }
    const QString stage = QString::number(m_host.currentStage());
    const QString ini =
        gameFile(m_gamePath, QString::fromLatin1(kPackageFolder) + QStringLiteral("\\pack.ini"));
    const QString current = ReadIniString(ini, QStringLiteral("Mod"), QStringLiteral("current"));
    if (current != expectedLetter) {
        m_host.appendInfoReport(QStringLiteral(",*ES=%1*Mod%2*<>*Mod%3").arg(stage, current, expectedLetter));
    }
    const QString option = ReadIniString(ini, QStringLiteral("Mod"), QStringLiteral("option"));
    bool isNumber = false;
    const double number = option.trimmed().toDouble(&isNumber);
    if (!isNumber) {
        return; // no number: the check ends here
    }
    // The option is rounded before comparing, so "2.0" matches variant 2. An option that is not a
    // number ends the check without an item.
    if (static_cast<int>(std::nearbyint(number)) != expectedVariant) {
        m_host.appendInfoReport(QStringLiteral(",*ES=%1*Meteo%2*<>*Meteo%3")
                                    .arg(stage, option, QString::number(expectedVariant)));
    }
}

void StagePreparation::CheckFogIni(const QString& expectedNumber)
{
    if (!m_host.officialRally()) {
        return;
    }
    const QString ini =
        gameFile(m_gamePath, QString::fromLatin1(kPackageFolder) + QStringLiteral("\\QXF.ini"));
    const QString current = ReadIniString(ini, QStringLiteral("Mod"), QStringLiteral("current"));
    // The item carries a colon after the stage number, as in ",*ES=3:*Fog1*<>*Fog2".
    if (current != expectedNumber) {
        m_host.appendInfoReport(QStringLiteral(",*ES=%1:*Fog%2*<>*Fog%3")
                                    .arg(QString::number(m_host.currentStage()), current, expectedNumber));
    }
}

} // namespace pb
