/*
 * Test support for the choice panel. FakePanelHost answers every host query from public fields and
 * records the calls the panel makes into counters and a list. PanelRig writes a pack configuration
 * and two car pictures into a scratch game folder and points the host's settings at it. It then
 * builds a ChoicePanel over its controls, state, tables and fakes, and by default fills and loads
 * it. The panel is declared last, so every object it refers to is built before it.
 */
#pragma once

#include <vector>

#include <QFileInfo>

#include "fakes/FakePrompter.h"
#include "fakes/FakeRecordsPanel.h"
#include "fakes/FakeWaiter.h"
#include "prep/ChoicePanel.h"
#include "prep/support/GameFolder.h"

// The main window as the choice panel sees it: run flags, settings and the calls it makes.
class FakePanelHost final : public pb::ChoicePanelHost
{
public:
    bool rallyInProgress() const override { return rally; }
    bool runPending() const override { return pending; }
    bool btbStart() const override { return btb; }
    pb::ChoicePanelSettings settings() const override { return values; }
    void enableCountdownTimer() override { ++timerEnables; }
    QString messageText(const QString&, const QString& defaultText) const override { return defaultText; }
    // Only the pack named in outdatedPack is reported as not current; tests set that name to mark
    // one pack as old.
    bool isPackVersionCurrent(const QString&, const QString& pack) override { return pack != outdatedPack; }
    // Records the detail instead of ending anything, so a test can read failures afterwards.
    void failInstallation(const QString& detail) override { failures.push_back(detail); }
    bool canLoadPicture(const QString& path) const override
    {
        // A missing file or a zero-byte file counts as a picture that cannot be loaded.
        return QFileInfo(path).isFile() && QFileInfo(path).size() > 0;
    }
    void showFieldOfView() override { ++fovShown; }

    bool rally = false;
    bool pending = false;
    bool btb = false;
    pb::ChoicePanelSettings values;
    QString outdatedPack;
    int timerEnables = 0;
    int fovShown = 0;
    std::vector<QString> failures;
};

// A pack configuration with two current packs; the second has separator slots, one of them
// slot 5 itself.
inline const QByteArray kRigConfig =
    "[Nbre_Packs]\r\nnbre=3\r\n[Packs]\r\npack1=Legends\r\npack2=Dividers\r\npack3=Outdated\r\n"
    "[Legends]\r\n"
    "slot0=Lancia 037:Lancia 037:037:l.cam:l.jpg:l.ini::l.ini\r\n"
    "slot1=-------- Group B --------\r\n"
    "slot2=Quattro:Audi Quattro:Quattro:q.cam:q.jpg:q.ini:q.ini:q.ini\r\n"
    "slot3=Stratos:Lancia Stratos:Stratos:s.cam:missing.jpg:s.ini:s.ini:s.ini\r\n"
    "slot4=Delta:Lancia Delta:Delta:d.cam:d.jpg:d.ini:d.ini:d.ini\r\n"
    "slot5=Metro 6R4:MG Metro:6R4::m.jpg:m.ini:m.ini:m.ini\r\n"
    "slot6=205 T16:Peugeot 205:T16:p.cam:p.jpg:p.ini:p.ini:p.ini\r\n"
    "slot7=RS200:Ford RS200:RS200:r.cam:r.jpg:r.ini:r.ini:r.ini\r\n"
    "[Dividers]\r\n"
    "slot0=----- A -----\r\nslot1=Car B:b:b:b:b:b:b:b\r\nslot2=Car C:c:c:c:c:c:c:c\r\nslot3=----- D -----\r\n"
    "slot4=Car E:e:e:e:e:e:e:e\r\nslot5=----- F -----\r\nslot6=Car G:g:g:g:g:g:g:g\r\nslot7=Car "
    "H:h:h:h:h:h:h:h\r\n";

// A loaded panel over a scratch game folder, as the main window's load leaves it.
struct PanelRig
{
    // Passing load as false leaves the lists empty, so a test can attach a view first and then
    // call FillChoiceCombos and LoadOld itself.
    explicit PanelRig(pb::ChoiceState saved = {}, bool load = true) : state(saved)
    {
        // The configuration is written with CR LF line ends, as the package writes it.
        game.write("Eyoda7698/Config_P.ini", kRigConfig);
        game.write("Eyoda7698/CarImages/l.jpg", "picture");
        game.write("Eyoda7698/CarImages/q.jpg", "picture");
        host.values.GamePath = game.path();
        host.values.AccountNumber = "4711";
        host.values.LoginName = "driver";
        host.outdatedPack = "Outdated";
        if (load) {
            // The lists are filled before LoadOld applies the saved choices to them.
            panel.FillChoiceCombos();
            panel.LoadOld();
        }
    }

    ScratchGame game;
    pb::ChoicePanelControls c;
    pb::ChoiceState state;
    pb::StageTable stages;
    pb::CarTable cars;
    FakePanelHost host;
    pb::testkit::FakeRecordsPanel records;
    pb::testkit::FakePrompter prompter;
    pb::testkit::FakeWaiter waiter;
    // Takes references to the members above, which is why it comes after all of them.
    pb::ChoicePanel panel{c, state, stages, cars, host, records, prompter, waiter};
};
