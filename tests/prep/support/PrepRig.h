/*
 * Stage preparation over a fresh copy of the generated game folder. The constructor copies the
 * template into a temporary folder, extracts the package archives with the real archiver and loads
 * the choice panel. It then builds a BtbInstaller and a StagePreparation that share the same
 * controls, host, window and state. ok reports whether the setup worked, and tests assert it
 * before anything else. The helpers read and check files relative to the copied folder.
 */
#pragma once

#include <QTemporaryDir>

#include "core/Archiver.h"
#include "core/InstallErrors.h"
#include "core/Processes.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeStartHosts.h"
#include "fakes/RecordingInstallationExit.h"
#include "prep/BtbInstaller.h"
#include "prep/PackageArchives.h"
#include "prep/StagePreparation.h"
#include "prep/StartButtonControls.h"
#include "prep/support/GeneratedGame.h"
#include "prep/support/PanelRig.h"

// The stage preparation on a fresh copy of the generated game folder, with the real 7-Zip and
// the choice panel loaded from its pack configuration.
struct PrepRig
{
    // The BTB password can be replaced by a test, and the generator options select which generated
    // template folder is copied.
    explicit PrepRig(QString btbPassword = generated::kBtbPassword, const QStringList& generatorOptions = {})
    {
        const QString source = generated::templateGame(generatorOptions);
        // The chain stops at the first failure: an empty source skips the copy, and extraction
        // runs only once the folder and the temp path exist. The rest of the constructor runs
        // whatever ok is.
        ok = !source.isEmpty() && generated::copyTree(source, game) && QDir().mkpath(temp) &&
             archives.ExtractQXM().ok() && archives.ExtractConfig().ok();
        panelHost.values.GamePath = game;
        panelHost.values.AccountNumber = "1001";
        panelHost.values.LoginName = "Demo Driver";
        panelHost.outdatedPack = "Historic";
        panel.FillChoiceCombos();
        panel.LoadOld();
        window.values.GamePath = game;
        window.values.ProfileName = "Demo Driver";
        window.values.LoadingMode = 1;
        window.values.PauseMode = 0;
        // The pack check captures this and reads outdatedStagePacks on every call, so a test can
        // mark packs as outdated after construction.
        installer = std::make_unique<pb::BtbInstaller>(
            pb::BtbInstaller::Services{
                archiver, waiter, prompter,
                [this](const QString& pack) { return !outdatedStagePacks.contains(pack); }},
            btbPassword, c, starts, host, window, state);
        // Holds the installer by reference, so the installer must be created first. The beep
        // callback counts into beeps, and the clock is fixed so that results repeat.
        preparation = std::make_unique<pb::StagePreparation>(
            pb::StagePreparation::Services{archives, store, waiter, prompter, [this] { ++beeps; },
                                           [] { return QDateTime(QDate(2026, 12, 13), QTime(6, 50, 27)); }},
            pb::ChoiceRefs{c, choice, stages, cars}, *installer, host, window, state);
    }

    // Sets the lists as a driver picks them; the panel's rules run.
    void choose(int pack, int car, int mod, int country, int stage, int weather = 0, int light = 0)
    {
        c.cmbPack.setCurrentIndex(pack);
        c.cmbCar.setCurrentIndex(car);
        c.cmbMod.setCurrentIndex(mod);
        c.cmbCountry.setCurrentIndex(country);
        c.cmbStage.setCurrentIndex(stage);
        c.cmbWeather.setCurrentIndex(weather);
        c.cmbNight.setCurrentIndex(light);
    }

    pb::Status prepare() { return preparation->PrepareStageFiles(); }

    QString file(const QString& relative) const { return QDir(game).filePath(relative); }
    QByteArray read(const QString& relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(file(relative)); }
    QString stored(const char* key)
    {
        // Reads a key from the fake store's settings section; a key that is absent gives an empty
        // string.
        return QString::fromStdString(store.get("SaveClass10", "settings", key).value_or(""));
    }

    // Whether a broken installation was told or the program ended on one.
    bool brokenInstallationTold() const
    {
        for (const auto& prompt : prompter.prompts()) {
            // A prompt counts as told when its text ends with the invalid-installation text.
            if (prompt.text.endsWith(pb::invalidInstallationText({}))) {
                return true;
            }
        }
        // With no such prompt, only a recorded installation exit answers true.
        return installationExit.ends > 0;
    }

    // Declared before game and temp, which are built from its path.
    QTemporaryDir dir;
    QString game = dir.filePath("RBR");
    QString temp = dir.filePath("tmp");
    bool ok = false;

    pb::testkit::FakeWaiter waiter;
    pb::testkit::FakePrompter prompter;
    pb::InstallErrors installErrors;
    pb::QtProcessRunner runner{waiter};
    pb::Processes processes{runner, waiter, installErrors};
    pb::Archiver archiver{processes, pb::findArchiver({}, game).valueOr({})};
    pb::testkit::RecordingInstallationExit installationExit;
    pb::PackageArchives archives{{.archiver = archiver,
                                  .prompter = prompter,
                                  .waiter = waiter,
                                  .installErrors = installErrors,
                                  .installationExit = installationExit},
                                 game,
                                 temp,
                                 {generated::kPackagePassword, generated::kContainerPassword}};

    pb::ChoicePanelControls c;
    pb::ChoiceState choice;
    pb::StageTable stages;
    pb::CarTable cars;
    FakePanelHost panelHost;
    pb::testkit::FakeRecordsPanel records;
    pb::ChoicePanel panel{c, choice, stages, cars, panelHost, records, prompter, waiter};

    pb::testkit::FakeSettingsStore store;
    QStringList log;
    pb::testkit::FakeStageStartHost host{log};
    pb::testkit::FakeStartWindow window{log};
    pb::StartButtonControls starts;
    pb::StartState state;
    QStringList outdatedStagePacks;
    int beeps = 0;
    // Created in the constructor body, after the panel has been filled and loaded.
    std::unique_ptr<pb::BtbInstaller> installer;
    std::unique_ptr<pb::StagePreparation> preparation;
};
