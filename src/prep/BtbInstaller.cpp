/*
 * Installs either a test track from RXTarvo or a stage from a DEVAZ stage pack into the game
 * folder, moving the panel's progress bar and recording the installed name in the shared start
 * state. Both paths first remove the previous installation, ZZZrbr_rx.dll and RX_CONTENT. They
 * then unpack with the archiver in the game folder and rename the unpacked plugins\rbr_rx.dll to
 * ZZZrbr_rx.dll, which is the file the next removal deletes. Test track archives are checked
 * member by member before anything is removed. Stage packs are unpacked with the stored BTB
 * password.
 */
#include "prep/BtbInstaller.h"

#include <chrono>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Archiver.h"
#include "core/Folders.h"
#include "core/GamePath.h"
#include "core/Prompter.h"
#include "core/Waiter.h"
#include "prep/ChoicePanelControls.h"
#include "prep/ChoicePositions.h"
#include "prep/Md5Check.h"
#include "prep/PackageArchives.h"
#include "prep/PanelFreeze.h"
#include "prep/StartButtonControls.h"
#include "prep/StartHosts.h"

namespace pb {
namespace {

// The name that renamePlugin gives the unpacked plug-in. removeInstalledTrack deletes this file,
// not kArchivePlugin.
const QString kInstalledPlugin = QStringLiteral("plugins\\ZZZrbr_rx.dll");
const QString kArchivePlugin = QStringLiteral("plugins\\rbr_rx.dll");
const QString kTrackFolder = QStringLiteral("RX_CONTENT");

// Sets a list from code (its change handling runs as for a pick) and shows it frozen behind its
// text box.
void fixChoice(ChoiceList& list, PanelControl& twin, int position)
{
    // The index is set before the text is copied, so the text box shows the choice just made.
    list.setCurrentIndex(position);
    twin.setText(list.currentText());
    list.setVisible(false);
}

} // namespace

bool isTestTrackMember(const QString& member)
{
    // Checked first, so a name that isMemberInside rejects is refused whatever folder it names.
    if (!isMemberInside(member)) {
        return false;
    }
    QString path = member;
    // Normalised so either separator and any trailing slashes match. "RX_CONTENT\Track\a.dat"
    // becomes "rx_content/track/a.dat" and passes, and "Plugins\" becomes "plugins" and passes.
    // "plugins\other.dll" and "rx_contentX/a" fail.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    const QString lower = path.toLower();
    // The folder entries themselves, the track's files and the plug-in.
    return lower == QLatin1String("rx_content") || lower.startsWith(QLatin1String("rx_content/")) ||
           lower == QLatin1String("plugins") || lower == QLatin1String("plugins/rbr_rx.dll");
}

BtbInstaller::BtbInstaller(Services services, QString btbPassword, ChoicePanelControls& panel,
                           StartButtonControls& starts, StageStartHost& host, StartWindowHost& window,
                           StartState& state)
    : m_services(std::move(services)), m_password(std::move(btbPassword)), m_panel(panel), m_starts(starts),
      m_host(host), m_window(window), m_state(state)
{}

QString BtbInstaller::gamePath() const
{
    return m_window.settings().GamePath;
}

void BtbInstaller::hideProgress()
{
    m_panel.ProgressBar1.setVisible(false);
}

void BtbInstaller::FillBtbTrackList()
{
    ChoiceList& list = m_starts.lstBTB;
    list.clear();
    const QString folder = gameFile(gamePath(), QStringLiteral("RXTarvo"));
    // Files come sorted by name. A name ending in .7z in any letter case, such as "Forest.7Z", is
    // listed as "Forest". The button is enabled on a match but never disabled here.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = file.fileName();
        if (name.right(3).toLower() == QLatin1String(".7z")) {
            list.addItem(name.left(name.size() - 3));
            m_panel.cmdBTB.setEnabled(true);
        }
    }
    if (list.count() > 0) {
        list.setCurrentIndex(0);
    }
}

// Clears the recorded track first, so an interrupted removal leaves no name pointing at a
// half-removed track. The two numbers are the progress shown after the plug-in step and after the
// folder step.
void BtbInstaller::removeInstalledTrack(int progressAfterPlugin, int progressAfterFolder)
{
    const QString game = gamePath();
    m_state.LastBtbTrack.clear();
    const QString plugin = gameFile(game, kInstalledPlugin);
    if (QFileInfo(plugin).isFile()) {
        QFile::remove(plugin);
    }
    m_services.waiter.processEvents();
    SetProgress(m_panel, progressAfterPlugin);
    const QString folder = gameFile(game, kTrackFolder);
    if (QFileInfo(folder).isDir()) {
        (void)DeleteFolderTree(folder, {game});
    }
    m_services.waiter.processEvents();
    SetProgress(m_panel, progressAfterFolder);
}

void BtbInstaller::renamePlugin()
{
    const QString game = gamePath();
    const QString plugin = gameFile(game, kArchivePlugin);
    if (!QFileInfo(plugin).isFile()) {
        return;
    }
    // QFile::rename does not replace an existing file, so any earlier target is removed first.
    const QString target = QFileInfo(plugin).dir().filePath(QStringLiteral("ZZZrbr_rx.dll"));
    if (QFileInfo::exists(target)) {
        QFile::remove(target);
    }
    QFile::rename(plugin, target);
}

bool BtbInstaller::unpack(const QStringList& arguments, const QString& password)
{
    // Runs the archiver with the game folder as its working folder, then pumps events so the panel
    // can repaint.
    Result<ProcessOutcome> outcome = m_services.archiver.run(arguments, password, gamePath());
    m_services.waiter.processEvents();
    // Exit code 1 is a warning (a file in use); 2 and more mean nothing reliable was unpacked.
    return outcome.ok() && !outcome->crashed && outcome->exitCode < 2;
}

Status BtbInstaller::InstallBtbTrack(const QString& track)
{
    Prompter& prompter = m_services.prompter;
    const QString title = QString::fromLatin1(kBtbTitle);
    SetProgress(m_panel, 1);
    const QString archive = gameFile(gamePath(), QStringLiteral("RXTarvo\\") + track + QStringLiteral(".7z"));
    if (!fileExists(archive)) {
        hideProgress();
        prompter.tell(QStringLiteral("BTB File absent !\r\n%1").arg(QDir::toNativeSeparators(archive)), title,
                      PromptIcon::Critical);
        return Status::failure(QStringLiteral("%1 absent").arg(archive));
    }
    // A test track comes from outside: it may fill the plug-in and its track folder, nothing else.
    // Without a password the archiver finds its input closed and never waits for one.
    Result<QStringList> members = m_services.archiver.listMembers(archive, {}, gamePath());
    QString refused;
    if (!members.ok()) {
        refused = members.status().message();
    } else {
        for (const QString& member : *members) {
            if (!isTestTrackMember(member)) {
                refused = member;
                break;
            }
        }
    }
    if (!refused.isEmpty()) {
        hideProgress();
        prompter.tell(QStringLiteral("The test track %1 is refused: it holds \"%2\", which is not a file of "
                                     "RX_CONTENT or plugins\\rbr_rx.dll.")
                          .arg(track, refused),
                      title, PromptIcon::Critical);
        return Status::failure(QStringLiteral("%1 refused").arg(archive));
    }
    // Removal comes only after the checks, so a missing or refused archive leaves the installed
    // track in place.
    removeInstalledTrack(10, 20);
    // x keeps folder paths and -aoa overwrites without asking. -- stops an archive name that
    // starts with '-' from being read as a switch. No password is given.
    if (!unpack({QStringLiteral("x"), QStringLiteral("-r"), QStringLiteral("-aoa"), QStringLiteral("--"),
                 archive},
                {})) {
        hideProgress();
        prompter.tell(QStringLiteral("Impossible installation of the test track %1 !").arg(track), title,
                      PromptIcon::Critical);
        return Status::failure(QStringLiteral("%1 could not be unpacked").arg(archive));
    }
    SetProgress(m_panel, 100);
    renamePlugin();
    m_services.waiter.processEvents();
    // PauseMode is taken as a count of milliseconds.
    m_services.waiter.sleep(std::chrono::milliseconds(m_window.settings().PauseMode));
    m_state.LastBtbTrack = track;
    return Status::success();
}

bool BtbInstaller::PrepareBtbStage(const QString& stagePack)
{
    Prompter& prompter = m_services.prompter;
    const QString title = QString::fromLatin1(kBtbTitle);
    const QString pack =
        gameFile(gamePath(), QStringLiteral("DEVAZ\\BTBstages") + stagePack + QStringLiteral(".7z"));
    if (!fileExists(pack)) {
        prompter.tell(QStringLiteral("BTBStages%1 File absent !").arg(stagePack), title,
                      PromptIcon::Critical);
        hideProgress();
        return false;
    }
    // Fixes lights, mod and weather to daylight, normal and good before the version check runs.
    fixChoice(m_panel.cmbNight, m_panel.txtNight, choice::LightDaylight);
    m_state.BtbFixedChoice = true;
    fixChoice(m_panel.cmbMod, m_panel.txtMod, choice::ModNormal);
    fixChoice(m_panel.cmbWeather, m_panel.txtWeather, choice::WeatherGood);
    // The check runs only when a checker was supplied; without one, every pack is accepted.
    if (m_services.isStagePackCurrent && !m_services.isStagePackCurrent(stagePack)) {
        prompter.tell(
            QStringLiteral("La version de votre pack BTBStages%1 est trop ancienne, veuillez installer la "
                           "derni\u00e8re version !\r\nThe version of your pack BTBStages%1 is too old, "
                           "please install the latest version !")
                .arg(stagePack),
            {}, PromptIcon::Critical);
        return false;
    }
    const QString stage = m_panel.cmbStage.currentText();
    if (!InstallBtbStage(stage, stagePack)) {
        prompter.tell(
            QStringLiteral("Impossible installation BTB Stage\r\nDownload and Install Addon (%1) BTB for "
                           "Public Sessions")
                .arg(stagePack),
            title, PromptIcon::Critical);
        return false;
    }
    m_state.LastBtbTrack = stage;
    return true;
}

// For example, with stagePack "2" and stage "Foo", DEVAZ\BTBstages2.7z yields DEVAZ\Foo.7z,
// flattened by e. That archive is then unpacked with its paths into the game folder. Both steps
// use the BTB password.
bool BtbInstaller::InstallBtbStage(const QString& stage, const QString& stagePack)
{
    const QString game = gamePath();
    removeInstalledTrack(10, 20);
    const QString pack =
        gameFile(game, QStringLiteral("DEVAZ\\BTBstages") + stagePack + QStringLiteral(".7z"));
    const QString devaz = gameFile(game, QStringLiteral("DEVAZ"));
    const QString inner = stage + QStringLiteral(".7z");
    // Whatever this step says, the next one looks for the stage's archive.
    (void)unpack({QStringLiteral("e"), QStringLiteral("-o") + devaz, QStringLiteral("-aoa"),
                  QStringLiteral("--"), pack, inner},
                 m_password);
    SetProgress(m_panel, 50);
    const QString stageArchive = gameFile(devaz, inner);
    // The file's presence decides, not the first step's result, so a copy left from an earlier run
    // also passes.
    if (!fileExists(stageArchive)) {
        m_services.prompter.tell(QStringLiteral("Impossible installation, BTB File absent !"),
                                 QString::fromLatin1(kBtbTitle), PromptIcon::Critical);
        hideProgress();
        return false;
    }
    if (!unpack({QStringLiteral("x"), QStringLiteral("-r"), QStringLiteral("-aoa"), QStringLiteral("--"),
                 stageArchive},
                m_password)) {
        hideProgress();
        return false;
    }
    m_services.waiter.processEvents();
    // Only after a reliable unpack is the plug-in renamed and the pause taken. PrepareBtbStage
    // records the stage name once this returns true.
    SetProgress(m_panel, 100);
    renamePlugin();
    m_services.waiter.processEvents();
    m_services.waiter.sleep(std::chrono::milliseconds(m_window.settings().PauseMode));
    return true;
}

} // namespace pb
