/*
 * Drives the choice panel through PanelRig, which builds lists, labels and fakes from a saved
 * ChoiceState. It checks the rules the handlers keep between lists: stages that force or ban a
 * mod, weather or light, and the Monte-Carlo mod pinning the country to France. It also covers
 * weather and light resetting each other in free play but not in a rally, BTB groups disabling
 * start buttons, separator cars giving way to slot 5, and automatic tyres. Since handlers select
 * in one another's lists, the exhaustive test also proves every pick settles.
 */
#include <gtest/gtest.h>

#include "prep/PanelFreeze.h"
#include "prep/support/PanelRig.h"

using namespace pb;

namespace {

// Positions of the fixed lists used below.
enum Mod
{
    ChooseMod = 0,
    TarmacMod = 1,
    GravelMod = 2,
    SnowMod = 3,
    NormalMod = 4,
    MixMod = 5,
    MonteCarloMod = 6
};
// Only the positions the tests use are named; weather position 4 is not.
enum Weather
{
    Good = 0,
    RandomW = 1,
    Bad = 2,
    ThickFog = 3,
    LightFog = 5,
    CoveredDamp = 6,
    CloudyDry = 7
};
enum Light
{
    Daylight = 0,
    Night = 1,
    Dusk = 2
};
enum Group
{
    Finland = 0,
    France = 3,
    NewStages = 6,
    SuperStages = 8,
    Btb12 = 10,
    Btb34 = 11,
    Btb5 = 13
};

// Country is set first, so the stage position is taken within the newly chosen group.
void pickStage(PanelRig& r, int group, int stage)
{
    r.c.cmbCountry.setCurrentIndex(group);
    r.c.cmbStage.setCurrentIndex(stage);
}

} // namespace

TEST(ChoicePanel, LoadFillsTheListsAndRestoresTheSavedChoice)
{
    ChoiceState saved;
    saved.CountryIndex = France;
    saved.StageIndex = 2;
    saved.ModIndex = GravelMod;
    saved.WeatherIndex = Bad;
    saved.DamageIndex = 3;
    saved.PackIndex = 1;
    saved.CarSlot = 2;
    // PanelRig loads the panel from saved, so every expectation below reads the restored state.
    PanelRig r(saved);

    EXPECT_EQ(r.c.cmbMod.count(), 7);
    EXPECT_EQ(r.c.cmbMod.itemData(MonteCarloMod), 'U');
    EXPECT_EQ(r.c.cmbWeather.count(), 8);
    EXPECT_EQ(r.c.cmbCountry.count(), 14);
    EXPECT_EQ(r.c.cmbNight.count(), 3);
    EXPECT_EQ(r.c.cmbStage.currentText(), "Bisanne");
    EXPECT_EQ(r.state.StageID, 43);
    EXPECT_EQ(r.c.cmbMod.currentIndex(), GravelMod);
    EXPECT_EQ(r.state.WeatherCode, 2);
    EXPECT_EQ(r.c.cmbDamage.currentIndex(), 3);
    // "Outdated" is not current: only the first entry and two packs.
    ASSERT_EQ(r.c.cmbPack.count(), 3);
    EXPECT_EQ(r.c.cmbPack.itemText(0), "Choose Pack");
    EXPECT_EQ(r.c.cmbPack.currentText(), "Legends");
    EXPECT_EQ(r.state.PackName, "Legends");
    EXPECT_EQ(r.c.cmbCar.currentText(), "Quattro");
    EXPECT_EQ(r.c.lblCarName.text(), "Car slot 2");
    EXPECT_EQ(r.c.PicImage.text(), r.game.file("Eyoda7698/CarImages/q.jpg"));
    EXPECT_EQ(r.c.cmbTyre.currentText(), "Gravel wet"); // automatic tyres
    EXPECT_EQ(r.c.cmbNight.currentIndex(), Daylight);
    EXPECT_EQ(r.state.NightSelected, 0);
    EXPECT_EQ(r.c.lblNumero.text(), "4711");
    EXPECT_EQ(r.c.lblPseudo.text(), "driver");
    // Loading enables the host timer, refreshes the records and reports no failure.
    EXPECT_GT(r.host.timerEnables, 0);
    EXPECT_GT(r.records.refreshes(), 0);
    EXPECT_TRUE(r.host.failures.empty());

    // A second fill does not list the lights twice.
    r.panel.FillChoiceCombos();
    EXPECT_EQ(r.c.cmbNight.count(), 3);
}

TEST(ChoicePanel, SavedPositionsTheListsRefuseAreKept)
{
    ChoiceState saved;
    saved.PackIndex = 7; // beyond the installed packs
    saved.CarSlot = 4;
    PanelRig r(saved);
    // The list refuses pack position 7 and selects nothing, but the saved index is left in state.
    EXPECT_EQ(r.c.cmbPack.currentIndex(), -1);
    EXPECT_EQ(r.state.PackIndex, 7);
    // With no pack shown the car list holds the stock cars, and saved slot 4 still selects within
    // it.
    EXPECT_EQ(r.c.cmbCar.itemText(0), "Citroen Xsara");
    EXPECT_EQ(r.c.cmbCar.currentText(), "Peugeot 206");
}

TEST(ChoicePanel, MonteCarloModTakesTheDriverToFrance)
{
    ChoiceState saved;
    saved.CountryIndex = Finland;
    saved.StageIndex = 5;
    PanelRig r(saved);

    // The country list is hidden behind its text label, and stage position 5 carries over into
    // France's stages.
    r.c.cmbMod.setCurrentIndex(MonteCarloMod);
    EXPECT_EQ(r.c.cmbCountry.currentIndex(), France);
    EXPECT_EQ(r.state.CountryIndex, France);
    EXPECT_FALSE(r.c.cmbCountry.isVisible());
    EXPECT_EQ(r.c.txtCountry.text(), "France");
    EXPECT_EQ(r.c.cmbStage.currentText(), "Cote d'Arbroz II"); // stage position 5 kept
    EXPECT_EQ(r.c.cmbTyre.currentText(), "Snow");

    // Leaving the mod shows the country list again but keeps France.
    r.c.cmbMod.setCurrentIndex(TarmacMod);
    EXPECT_TRUE(r.c.cmbCountry.isVisible());
    EXPECT_EQ(r.c.cmbCountry.currentIndex(), France);
}

TEST(ChoicePanel, StageForcesAndRefusesModWeatherAndLight)
{
    PanelRig r;
    r.c.cmbMod.setCurrentIndex(SnowMod);
    r.c.cmbWeather.setCurrentIndex(Bad);

    // Canyon refuses the Snow Mod and bad conditions: both fall back, both lists stay visible.
    pickStage(r, NewStages, 1);
    EXPECT_EQ(r.c.cmbStage.currentText(), "Canyon");
    EXPECT_EQ(r.c.cmbMod.currentIndex(), NormalMod);
    EXPECT_EQ(r.c.cmbWeather.currentIndex(), Good);
    EXPECT_TRUE(r.c.cmbMod.isVisible());
    EXPECT_TRUE(r.c.cmbWeather.isVisible());

    // Portugal SS18 imposes the Normal Mod and good conditions and hides both lists.
    r.c.cmbMod.setCurrentIndex(GravelMod);
    r.c.cmbWeather.setCurrentIndex(RandomW);
    pickStage(r, SuperStages, 3);
    EXPECT_EQ(r.c.cmbMod.currentIndex(), NormalMod);
    EXPECT_EQ(r.c.cmbWeather.currentIndex(), Good);
    EXPECT_FALSE(r.c.cmbMod.isVisible());
    EXPECT_FALSE(r.c.cmbWeather.isVisible());
    EXPECT_EQ(r.c.txtMod.text(), "Normal Mod");
    EXPECT_EQ(r.c.txtWeather.text(), "Good conditions");

    // A stage without rules shows them again, the imposed values still selected.
    r.c.cmbStage.setCurrentIndex(0);
    EXPECT_TRUE(r.c.cmbMod.isVisible());
    EXPECT_TRUE(r.c.cmbWeather.isVisible());
    EXPECT_EQ(r.c.cmbMod.currentIndex(), NormalMod);

    // The BTB stages impose daylight as well.
    r.c.cmbNight.setCurrentIndex(Night);
    // This BTB stage forces daylight, so the night chosen just before is reset and NightSelected
    // returns to 0.
    pickStage(r, Btb5, 1);
    EXPECT_EQ(r.c.cmbNight.currentIndex(), Daylight);
    EXPECT_FALSE(r.c.cmbNight.isVisible());
    EXPECT_EQ(r.state.NightSelected, 0);
}

TEST(ChoicePanel, RallyStoresTheValuesWithoutFreePlayRules)
{
    PanelRig r;
    // In a rally, stage bans and the Monte-Carlo country jump are skipped, and the picks go
    // straight into state.
    r.host.rally = true;
    r.c.cmbMod.setCurrentIndex(SnowMod);
    r.c.cmbWeather.setCurrentIndex(Bad);
    pickStage(r, NewStages, 1);
    EXPECT_EQ(r.c.cmbMod.currentIndex(), SnowMod);
    EXPECT_EQ(r.c.cmbWeather.currentIndex(), Bad);
    r.c.cmbMod.setCurrentIndex(MonteCarloMod);
    EXPECT_EQ(r.c.cmbCountry.currentIndex(), NewStages);
    EXPECT_TRUE(r.c.cmbCountry.isVisible());
    EXPECT_EQ(r.state.ModIndex, MonteCarloMod);
    EXPECT_EQ(r.state.StageIndex, 1);
}

TEST(ChoicePanel, WeatherAndLightCrossRules)
{
    // A light or thenLight of -1 means that step is skipped.
    struct Case
    {
        const char* name;
        bool rally;
        int light;   // picked first
        int weather; // picked second
        int thenLight;
        int wantWeather;
        int wantLight;
        int wantNightSelected;
    };
    // In free play, night after fog or damp resets weather to Good. Cloudy survives night but not
    // dusk. Fog or cloudy picked after night or dusk returns the light to daylight. A rally keeps
    // both.
    const Case cases[] = {
        {"night resets fog", false, -1, ThickFog, Night, Good, Night, 1},
        {"night keeps cloudy", false, -1, CloudyDry, Night, CloudyDry, Night, 1},
        {"night resets damp", false, -1, CoveredDamp, Night, Good, Night, 1},
        {"dusk resets cloudy", false, -1, CloudyDry, Dusk, Good, Dusk, 0},
        {"fog after night brings daylight", false, Night, LightFog, -1, LightFog, Daylight, 0},
        {"cloudy after dusk brings daylight", false, Dusk, CloudyDry, -1, CloudyDry, Daylight, 0},
        {"bad weather keeps the night", false, Night, Bad, -1, Bad, Night, 1},
        {"rally: night keeps fog", true, -1, ThickFog, Night, ThickFog, Night, 1},
        {"rally: fog keeps the night", true, Night, LightFog, -1, LightFog, Night, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceState saved;
        saved.CountryIndex = France;
        // A fresh rig per case keeps earlier picks from carrying over.
        PanelRig r(saved);
        r.host.rally = c.rally;
        if (c.light >= 0) {
            r.c.cmbNight.setCurrentIndex(c.light);
        }
        r.c.cmbWeather.setCurrentIndex(c.weather);
        if (c.thenLight >= 0) {
            r.c.cmbNight.setCurrentIndex(c.thenLight);
        }
        EXPECT_EQ(r.c.cmbWeather.currentIndex(), c.wantWeather);
        EXPECT_EQ(r.state.WeatherIndex, c.wantWeather);
        EXPECT_EQ(r.c.cmbNight.currentIndex(), c.wantLight);
        EXPECT_EQ(r.state.NightSelected, c.wantNightSelected);
    }
}

TEST(ChoicePanel, BtbGroupsOneToFourDisableTheStartButtons)
{
    PanelRig r;
    // One rig is reused, so moving from the BTB groups to Btb5 and France also checks that the
    // buttons come back on.
    for (const auto& [group, enabled] :
         {std::pair{Btb12, false}, std::pair{Btb34, false}, std::pair{Btb5, true}, std::pair{France, true}}) {
        SCOPED_TRACE(group);
        r.c.cmbCountry.setCurrentIndex(group);
        EXPECT_EQ(r.c.cmdTarvo.isEnabled(), enabled);
        EXPECT_EQ(r.c.cmdRBRPlay0.isEnabled(), enabled);
        EXPECT_EQ(r.c.cmdRBRPlay1.isEnabled(), enabled);
    }
}

TEST(ChoicePanel, SeparatorCarsGiveWayToSlotFive)
{
    ChoiceState saved;
    saved.PackIndex = 1;
    PanelRig r(saved);
    ASSERT_EQ(r.c.cmbPack.currentText(), "Legends");
    r.c.cmbCar.setCurrentIndex(1); // "-------- Group B --------"
    // The separator at position 1 gives way to slot 5; list, state and label all follow.
    EXPECT_EQ(r.c.cmbCar.currentIndex(), 5);
    EXPECT_EQ(r.state.CarSlot, 5);
    EXPECT_EQ(r.c.lblCarName.text(), "Car slot 5");

    // Slot 5 a separator itself: it stays, and nothing loops.
    r.c.cmbPack.setCurrentIndex(2);
    ASSERT_EQ(r.c.cmbPack.currentText(), "Dividers");
    r.c.cmbCar.setCurrentIndex(3);
    EXPECT_EQ(r.c.cmbCar.currentIndex(), 5);
    EXPECT_EQ(r.state.CarSlot, 5);
    EXPECT_EQ(r.cars.rows[5].CarName, "-");

    // Back to the game's own cars: the stock list, the same slot, the pack name kept.
    r.c.cmbPack.setCurrentIndex(0);
    EXPECT_EQ(r.c.cmbCar.currentText(), "Subaru Impreza 2003");
    EXPECT_EQ(r.state.PackName, "Dividers");
    EXPECT_EQ(r.c.txtPack.text(), "Choose Pack");
}

TEST(ChoicePanel, TyreTable)
{
    // The tyre cases read stage records from this filled table.
    StageTable table;
    table.InitStages();
    const StageInfo& france = table.at(France, 0);   // tarmac, gravel under the Mix Mod
    const StageInfo& finland = table.at(Finland, 0); // snow
    struct Case
    {
        int mod;
        int weather;
        const StageInfo* stage;
        int tyre;
    };
    // The expected values are tyre positions. A mod of -1 is the empty selection. On France the
    // mod and weather choose the tyre, while Finland's stage gives 6 under every mod here except
    // Tarmac.
    const Case cases[] = {
        {TarmacMod, Bad, &france, 2},
        {TarmacMod, -1, &france, 2},
        {GravelMod, RandomW, &france, 4},
        {GravelMod, CloudyDry, &france, 3},
        {MonteCarloMod, Bad, &france, 6},
        {SnowMod, Good, &france, 6},
        {NormalMod, CloudyDry, &france, 0},
        {NormalMod, LightFog, &france, 1},
        {MixMod, Bad, &france, 5},
        {ChooseMod, Good, &france, 0},
        {NormalMod, RandomW, &finland, 6},
        {MixMod, Bad, &finland, 6},
        {-1, Bad, &finland, 6},
        {TarmacMod, RandomW, &finland, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(automaticTyre(c.mod, c.weather, *c.stage), c.tyre) << c.mod << " " << c.weather;
    }
}

TEST(ChoicePanel, NoAutomaticTyresWhileARunHoldsThePanel)
{
    struct Case
    {
        const char* name;
        void (*set)(PanelRig&);
        int tyre;
    };
    const Case cases[] = {
        {"free", [](PanelRig&) {}, 2},
        {"start pending", [](PanelRig& r) { r.host.pending = true; }, 0},
        {"BTB start", [](PanelRig& r) { r.host.btb = true; }, 0},
        {"tyres off", [](PanelRig& r) { r.host.values.AutoTyres = 0; }, 0},
        {"locked", [](PanelRig& r) { LockStageChoices(r.c); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceState saved;
        saved.CountryIndex = France;
        PanelRig r(saved);
        // Tyres are off while Tarmac and Bad are picked, so the tyre list stays at 0 and the later
        // explicit call is the only chance to change it.
        r.host.values.AutoTyres = 0;
        r.c.cmbMod.setCurrentIndex(TarmacMod);
        r.c.cmbWeather.setCurrentIndex(Bad);
        ASSERT_EQ(r.c.cmbTyre.currentIndex(), 0);
        r.host.values.AutoTyres = 1;
        // Each case sets one condition that holds the panel; only the free case lets the call pick
        // tyre 2 for tarmac in bad weather.
        c.set(r);
        r.panel.ChooseTyreForConditions();
        EXPECT_EQ(r.c.cmbTyre.currentIndex(), c.tyre);
    }
}

TEST(ChoicePanel, TyreAndDamagePicks)
{
    PanelRig r;
    // The counters are reset so only the tyre pick that follows is counted.
    r.records.reset();
    r.c.cmbTyre.setCurrentIndex(4);
    EXPECT_EQ(r.state.TyreIndex, 4);
    EXPECT_EQ(r.records.focusRequests(), 1);
    EXPECT_EQ(r.records.refreshes(), 1);

    r.records.reset();
    const ChoiceState before = r.state;
    r.c.cmbDamage.setCurrentIndex(2);
    EXPECT_EQ(r.state.DamageIndex, 2);
    // A damage pick stores its index without a refresh and without touching the stage choice.
    EXPECT_EQ(r.records.refreshes(), 0);
    EXPECT_EQ(r.state.StageIndex, before.StageIndex);

    r.c.chkCumulDamages.setChecked(true);
    r.panel.chkCumulDamages_Click();
    // The click handler sets one background colour while checked and another once unchecked.
    EXPECT_EQ(r.c.chkCumulDamages.background(), 0xFF0000u);
    r.c.chkCumulDamages.setChecked(false);
    r.panel.chkCumulDamages_Click();
    EXPECT_EQ(r.c.chkCumulDamages.background(), 0xFFCC33u);
}

TEST(ChoicePanel, UnlockAfterARunKeepsTheStageRules)
{
    PanelRig r;
    pickStage(r, SuperStages, 3); // forced mod and weather
    // Shown by hand before the lock, so the refresh after unlocking must hide it again for the
    // forcing stage.
    r.c.cmbMod.setVisible(true);
    LockStageChoices(r.c);
    UnlockStageChoices(r.c);
    r.panel.RefreshDriverPanel();
    EXPECT_FALSE(r.c.cmbMod.isVisible());
    EXPECT_FALSE(r.c.cmbWeather.isVisible());
    EXPECT_TRUE(r.c.cmbNight.isVisible());
    EXPECT_TRUE(r.c.cmbTyre.isEnabled());
}

// Unlocking shows and enables everything; the refresh that follows must not leave the country
// list open under the Monte-Carlo Mod, nor the start buttons on for the BTB groups 1 to 4.
TEST(ChoicePanel, UnlockAfterARunKeepsTheCountryAndStartButtonRules)
{
    PanelRig r;
    r.c.cmbMod.setCurrentIndex(MonteCarloMod);
    ASSERT_FALSE(r.c.cmbCountry.isVisible());
    LockStageChoices(r.c);
    UnlockStageChoices(r.c);
    r.panel.RefreshDriverPanel();
    EXPECT_FALSE(r.c.cmbCountry.isVisible());
    EXPECT_EQ(r.c.txtCountry.text(), "France");

    r.c.cmbMod.setCurrentIndex(NormalMod);
    r.c.cmbCountry.setCurrentIndex(Btb34);
    LockStageChoices(r.c);
    UnlockStageChoices(r.c);
    r.panel.RefreshDriverPanel();
    EXPECT_TRUE(r.c.cmbCountry.isVisible());
    EXPECT_FALSE(r.c.cmdTarvo.isEnabled());
    EXPECT_FALSE(r.c.cmdRBRPlay0.isEnabled());
    EXPECT_FALSE(r.c.cmdRBRPlay1.isEnabled());
    // For group Btb34 only the BTB button stays on.
    EXPECT_TRUE(r.c.cmdBTB.isEnabled());
}

// Every pick on every stage settles, and the settled panel obeys the stage's record: the
// handlers set one another's lists, and an endless cascade would show here as a crash.
TEST(ChoicePanel, EveryStageSettlesUnderItsRules)
{
    PanelRig r;
    // Runs over all groups, their stages, mods 1 to 6, four weathers and three lights. Each
    // combination is applied in the order country, stage, mod, weather, light, and then the
    // settled panel is checked.
    for (int group = 0; group < StageTable::kGroupCount; ++group) {
        // Re-shown with the Normal mod, so an earlier Monte-Carlo pick neither hides nor pins the
        // country list.
        r.c.cmbCountry.setVisible(true);
        r.c.cmbMod.setCurrentIndex(NormalMod);
        r.c.cmbCountry.setCurrentIndex(group);
        for (int stage = 0; stage < r.stages.stageCount(group); ++stage) {
            for (int mod = 1; mod < 7; ++mod) {
                for (const int weather : {Good, Bad, ThickFog, CloudyDry}) {
                    for (const int light : {Daylight, Night, Dusk}) {
                        // A Monte-Carlo mod left from the last pass would move the country to
                        // France, so it is replaced before the group is set.
                        if (r.c.cmbMod.currentIndex() == MonteCarloMod) {
                            r.c.cmbMod.setCurrentIndex(NormalMod);
                        }
                        r.c.cmbCountry.setCurrentIndex(group);
                        r.c.cmbStage.setCurrentIndex(stage);
                        r.c.cmbMod.setCurrentIndex(mod);
                        r.c.cmbWeather.setCurrentIndex(weather);
                        r.c.cmbNight.setCurrentIndex(light);

                        // The actual group and stage are read back, because a forced mod can have
                        // moved them.
                        const int g = r.c.cmbCountry.currentIndex();
                        const int s = r.c.cmbStage.currentIndex();
                        const StageInfo info = r.stages.at(g, s);
                        SCOPED_TRACE(info.Name.toStdString() + " mod " + std::to_string(mod) + " weather " +
                                     std::to_string(weather) + " light " + std::to_string(light));
                        if (info.ForcedMod > 0) {
                            EXPECT_EQ(r.c.cmbMod.currentIndex(), info.ForcedMod);
                        } else if (mod != MonteCarloMod) {
                            EXPECT_EQ(g, group);
                        }
                        // ForcedMod holds the list position itself, while ForcedWeather and
                        // ForcedLight hold the position plus one; 0 means no rule in all three.
                        if (info.ForcedWeather > 0) {
                            EXPECT_EQ(r.c.cmbWeather.currentIndex(), info.ForcedWeather - 1);
                        }
                        if (info.ForcedLight > 0) {
                            EXPECT_EQ(r.c.cmbNight.currentIndex(), info.ForcedLight - 1);
                        }
                        if (info.BannedMod > 0) {
                            EXPECT_NE(r.c.cmbMod.currentIndex(), info.BannedMod);
                        }
                        if (info.BannedWeather > 0) {
                            EXPECT_NE(r.c.cmbWeather.currentIndex(), info.BannedWeather);
                        }
                        // Each list is visible exactly when its stage forces nothing on it.
                        EXPECT_EQ(r.c.cmbMod.isVisible(), info.ForcedMod == 0);
                        EXPECT_EQ(r.c.cmbWeather.isVisible(), info.ForcedWeather == 0);
                        EXPECT_EQ(r.c.cmbNight.isVisible(), info.ForcedLight == 0);
                        EXPECT_EQ(r.state.StageIndex, s);
                        EXPECT_EQ(r.state.CountryIndex, g);
                        EXPECT_EQ(r.state.ModIndex, r.c.cmbMod.currentIndex());
                        EXPECT_EQ(r.state.WeatherIndex, r.c.cmbWeather.currentIndex());
                        EXPECT_EQ(r.state.NightSelected, r.c.cmbNight.currentIndex() == Night ? 1 : 0);
                        EXPECT_EQ(r.c.txtStage.text(), r.c.cmbStage.currentText());
                        // Stops at the first failing combination, so one broken rule does not
                        // repeat across thousands of later ones.
                        if (::testing::Test::HasFailure()) {
                            return;
                        }
                    }
                }
            }
        }
    }
}

TEST(ChoicePanel, CarPictureAndCameraButton)
{
    ChoiceState saved;
    saved.PackIndex = 1;
    saved.CarSlot = 2;
    PanelRig r(saved);
    const QString quattro = r.game.file("Eyoda7698/CarImages/q.jpg");
    ASSERT_EQ(r.c.PicImage.text(), quattro);

    r.panel.cmdImg_Click(); // toggles
    EXPECT_FALSE(r.c.PicImage.isVisible());
    r.panel.cmdImg_Click();
    EXPECT_TRUE(r.c.PicImage.isVisible());

    r.c.cmbCar.setCurrentIndex(3); // its picture file is missing
    EXPECT_FALSE(r.c.PicImage.isVisible());

    // The current car has a camera file, so the dialog counts once; the next car has none, so the
    // count stays.
    r.panel.cmdFOV_Click();
    EXPECT_EQ(r.host.fovShown, 1);
    r.c.cmbCar.setCurrentIndex(5); // no camera file
    r.panel.cmdFOV_Click();
    EXPECT_EQ(r.host.fovShown, 1);

    // The game's own cars: nothing happens to the picture and no dialog.
    r.c.cmbCar.setCurrentIndex(2);
    r.c.PicImage.setVisible(true);
    // Pack position 0 switches to the game's own cars, where both buttons do nothing.
    r.c.cmbPack.setCurrentIndex(0);
    r.panel.cmdImg_Click();
    r.panel.cmdFOV_Click();
    EXPECT_TRUE(r.c.PicImage.isVisible());
    EXPECT_EQ(r.c.PicImage.text(), quattro);
    EXPECT_EQ(r.host.fovShown, 1);
}
