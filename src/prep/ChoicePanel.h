#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

#include "prep/ChoicePanelControls.h"
#include "prep/PackConfig.h"
#include "prep/StageCatalogue.h"

namespace pb {

class Prompter;
class RecordsPanelService;
class Waiter;

// What the driver has chosen, as the preparation, the starts, the game-memory writer and the
// rally flow read it. Positions are those of the choice panel's lists; the keyed ones are saved
// in the profile settings (Pack, Car, Mod, Country, Stage, StageID, Weather, Damage).
struct ChoiceState
{
    qint16 PackIndex = 0;
    QString PackName; // the last car pack chosen; the game's own cars leave it as it was
    qint32 CarSlot = 0;
    qint16 ModIndex = 0;
    qint32 CountryIndex = 0;
    qint32 StageIndex = 0;
    qint32 StageID = 0; // the game's map number of the chosen stage
    qint16 WeatherIndex = 0;
    qint32 WeatherCode = 0; // what the game receives: 0, 1 or 2
    qint16 NightSelected = 0;
    qint32 DamageIndex = 0;
    qint32 TyreIndex = 0;
};

// The settings the panel reads, taken from the profile when asked.
struct ChoicePanelSettings
{
    int AutoTyres = 1; // non-zero: tyres follow mod, weather and stage
    int PauseMode = 1000;
    QString GamePath;
    QString AccountNumber;
    QString LoginName;
};

// What the panel needs of the main window and of the other subsystems.
class ChoicePanelHost
{
public:
    virtual ~ChoicePanelHost() = default;

    // The run flags of the rally flow.
    virtual bool rallyInProgress() const = 0;
    virtual bool runPending() const = 0;
    virtual bool btbStart() const = 0;

    virtual ChoicePanelSettings settings() const = 0;
    // Switches on the one-second countdown timer.
    virtual void enableCountdownTimer() = 0;
    virtual QString messageText(const QString& id, const QString& defaultText) const = 0;
    // Whether the pack is installed in the version the pack configuration names.
    virtual bool isPackVersionCurrent(const QString& configPath, const QString& packName) = 0;
    // Ends the program over a broken installation.
    virtual void failInstallation(const QString& detail) = 0;
    // Whether the file is a picture the window can show.
    virtual bool canLoadPicture(const QString& path) const = 0;
    // Shows the camera field-of-view dialog for the chosen pack car, modally.
    virtual void showFieldOfView() = 0;
};

// The tyre list position for a mod and weather position on a stage: the tarmac, gravel or snow
// family the mod (or, for the normal and mix mods, the stage) gives, and within it the column the
// weather gives (dry, intermediate, wet). A stage whose family is snow gets snow tyres whatever
// the weather. May be past the tyre list for an odd catalogue value: the list then refuses it.
int automaticTyre(int modPosition, int weatherPosition, const StageInfo& stage);

// The choice panel's rules. Each list's click handler is bound to the list, so a pick in the
// window and a position set from code run the same cascade; the lists' rule that an unchanged
// position runs nothing ends every cascade. Outside a rally the free-play rules apply: the stage
// record's forced and refused mod, weather and light, the Monte-Carlo country, the weather and
// light cross-rules, and the repair of an empty country or stage selection.
class ChoicePanel
{
public:
    ChoicePanel(ChoicePanelControls& controls, ChoiceState& state, StageTable& stages, CarTable& cars,
                ChoicePanelHost& host, RecordsPanelService& records, Prompter& prompter, Waiter& waiter);
    ~ChoicePanel();
    ChoicePanel(const ChoicePanel&) = delete;
    ChoicePanel& operator=(const ChoicePanel&) = delete;

    // Fills the fixed lists once, at the main window's load.
    void FillChoiceCombos();
    // Restores the last free-play choice from the state, fills the pack list and selects the pack.
    void LoadOld();

    void cmbPack_Click();
    void cmbCar_Click();
    void cmbMod_Click();
    void cmbCountry_Click();
    void cmbStage_Click();
    void cmbWeather_Click();
    void cmbNight_Click();
    void cmbTyre_Click();
    void cmbDamage_Click();
    // Runs after the check box's state changed. The box itself is the free-play damage mode: the
    // car damage carry-over reads it outside a rally.
    void chkCumulDamages_Click();

    void ApplyStageRestrictions();
    void SyncChoiceTexts();
    void RefreshDriverPanel();
    void ChooseTyreForConditions();

    // The pack car's picture; with toggle the picture's visibility is inverted after loading.
    void ShowCarImage(bool toggle);
    void cmdImg_Click() { ShowCarImage(true); }
    void cmdFOV_Click();

    ChoicePanelControls& controls() { return m_c; }
    const ChoiceState& state() const { return m_state; }

private:
    bool freePlay() const;
    const StageInfo currentStage() const;
    void fillStockCars();
    void applyStartButtonsForCountry();

    ChoicePanelControls& m_c;
    ChoiceState& m_state;
    StageTable& m_stages;
    CarTable& m_cars;
    ChoicePanelHost& m_host;
    RecordsPanelService& m_records;
    Prompter& m_prompter;
    Waiter& m_waiter;
};

} // namespace pb
