/*
 * Implements the choice panel's rules on top of widget-free ChoiceList controls. The constructor
 * binds each list's click handler to its cmb*_Click method, so a position set from code cascades
 * exactly like a user's pick. The handlers write positions into the shared ChoiceState and mostly
 * funnel into cmbStage_Click. cmbStage_Click repairs an empty selection, applies the stage
 * record's restrictions, stores the stage's map number and refreshes the driver panel and the tyre
 * choice. FillChoiceCombos fills the lists that LoadOld then restores from the saved state.
 */
#include "prep/ChoicePanel.h"

#include "core/GamePath.h"
#include "prep/ChoicePositions.h"
#include "prep/PanelFreeze.h"
#include "prep/RecordsPanelService.h"
#include "prep/StageList.h"

namespace pb {
namespace {

struct FixedEntry
{
    const char* text;
    qint32 data;
};

// Item data: the character code of the mod's letter, read by the stage preparation.
constexpr FixedEntry kMods[] = {{"Choose Mod", 0},       {"Tarmac Mod", 'X'}, {"Gravel Mod", 'W'},
                                {"Snow Mod", 'Y'},       {"Normal Mod", 'Z'}, {"Mix Mod", 'V'},
                                {"Monte-Carlo Mod", 'U'}};
// Item data: the weather code the game receives; the last five are made by weather files.
constexpr FixedEntry kWeathers[] = {{"Good conditions", 0}, {"Random weather", 1}, {"Bad conditions", 2},
                                    {"Thick Fog", 0},       {"Medium Fog", 0},     {"Light Fog", 0},
                                    {"Covered 'Damp'", 0},  {"Cloudy 'Dry'", 0}};
constexpr const char* kDamages[] = {"Off", "Safe", "Reduced", "Realistic"};
constexpr const char* kTyres[] = {"Tarmac dry",  "Tarmac int.", "Tarmac wet", "Gravel dry",
                                  "Gravel int.", "Gravel wet",  "Snow"};
constexpr const char* kStockCars[] = {
    "Citroen Xsara", "Hyundai Accent",      "MG ZR Super 1600", "Mitsubishi Lancer Evo VII",
    "Peugeot 206",   "Subaru Impreza 2003", "Toyota Corolla",   "Subaru Impreza 2000"};
constexpr const char* kLights[] = {"Daylight", "Night", "Dusk"};

// The position of "Snow" in kTyres.
constexpr int kSnowTyre = 6;

// Background colours of the cumulative-damage box, checked and unchecked.
constexpr quint32 kCumulOnColour = 0xFF0000;
constexpr quint32 kCumulOffColour = 0xFFCC33;

// Both bounds are included: inRange(7, 3, 7) is true.
bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

int automaticTyre(int modPosition, int weatherPosition, const StageInfo& stage)
{
    // Column 0 is dry, for Good conditions (0) and Cloudy 'Dry' (7). Column 2 is wet, for Bad
    // conditions (2) and no weather selected (-1). Every other weather gives column 1,
    // intermediate.
    int column = 1;
    if (weatherPosition == 0 || weatherPosition == 7) {
        column = 0;
    } else if (weatherPosition == 2 || weatherPosition == -1) {
        column = 2;
    }
    // Tarmac uses tyres 0 to 2 and Gravel uses 3 to 5; Snow and Monte-Carlo always get Snow.
    // Example: Gravel Mod with Random weather gives 3 + 1 = 4, "Gravel int.".
    switch (modPosition) {
    case 1:
        return column;
    case 2:
        return 3 + column;
    case 3:
    case choice::ModMonteCarlo:
        return kSnowTyre;
    default: {
        // Every other mod position takes the family from the stage record. Example: Normal Mod on
        // a stage whose TyreBaseNormal is 3, in Bad conditions, gives 3 + 2 = 5, "Gravel wet".
        const int base = modPosition == choice::ModMix ? stage.TyreBaseMix : stage.TyreBaseNormal;
        // The snow family has one tyre for every weather.
        return base == kSnowTyre ? kSnowTyre : base + column;
    }
    }
}

ChoicePanel::ChoicePanel(ChoicePanelControls& controls, ChoiceState& state, StageTable& stages,
                         CarTable& cars, ChoicePanelHost& host, RecordsPanelService& records,
                         Prompter& prompter, Waiter& waiter)
    : m_c(controls), m_state(state), m_stages(stages), m_cars(cars), m_host(host), m_records(records),
      m_prompter(prompter), m_waiter(waiter)
{
    // Every handler captures this; the destructor clears them so that lists outliving the panel
    // call nothing.
    m_c.cmbPack.setClickHandler([this] { cmbPack_Click(); });
    m_c.cmbCar.setClickHandler([this] { cmbCar_Click(); });
    m_c.cmbMod.setClickHandler([this] { cmbMod_Click(); });
    m_c.cmbCountry.setClickHandler([this] { cmbCountry_Click(); });
    m_c.cmbStage.setClickHandler([this] { cmbStage_Click(); });
    m_c.cmbWeather.setClickHandler([this] { cmbWeather_Click(); });
    m_c.cmbNight.setClickHandler([this] { cmbNight_Click(); });
    m_c.cmbTyre.setClickHandler([this] { cmbTyre_Click(); });
    m_c.cmbDamage.setClickHandler([this] { cmbDamage_Click(); });
}

ChoicePanel::~ChoicePanel()
{
    for (ChoiceList* list : {&m_c.cmbPack, &m_c.cmbCar, &m_c.cmbMod, &m_c.cmbCountry, &m_c.cmbStage,
                             &m_c.cmbWeather, &m_c.cmbNight, &m_c.cmbTyre, &m_c.cmbDamage}) {
        list->setClickHandler({});
    }
}

bool ChoicePanel::freePlay() const
{
    return !m_host.rallyInProgress();
}

const StageInfo ChoicePanel::currentStage() const
{
    // A copy: the handlers that a rule runs may rewrite the catalogue.
    return m_stages.at(m_c.cmbCountry.currentIndex(), m_c.cmbStage.currentIndex());
}

void ChoicePanel::fillStockCars()
{
    m_c.cmbCar.clear();
    for (const char* car : kStockCars) {
        m_c.cmbCar.addItem(QString::fromLatin1(car));
    }
}

void ChoicePanel::applyStartButtonsForCountry()
{
    // The BTB stage packs 1 to 4 run only from the BTB list.
    const bool btbOnly = m_state.CountryIndex == 10 || m_state.CountryIndex == 11;
    m_c.cmdTarvo.setEnabled(!btbOnly);
    m_c.cmdRBRPlay0.setEnabled(!btbOnly);
    m_c.cmdRBRPlay1.setEnabled(!btbOnly);
}

void ChoicePanel::FillChoiceCombos()
{
    m_c.cmbMod.clear();
    for (const FixedEntry& mod : kMods) {
        m_c.cmbMod.addItem(QString::fromLatin1(mod.text), mod.data);
    }
    m_c.cmbWeather.clear();
    for (const FixedEntry& weather : kWeathers) {
        m_c.cmbWeather.addItem(QString::fromLatin1(weather.text), weather.data);
    }
    m_c.cmbDamage.clear();
    for (const char* damage : kDamages) {
        m_c.cmbDamage.addItem(QString::fromLatin1(damage));
    }
    m_c.cmbCountry.clear();
    for (int group = 0; group < StageTable::kGroupCount; ++group) {
        m_c.cmbCountry.addItem(countryGroupName(group));
    }
    // clear() left the list at -1, so any valid index runs cmbCountry_Click now. Its cascade sees
    // the tyre, car and light lists before they are refilled below.
    m_c.cmbCountry.setCurrentIndex(m_state.CountryIndex);
    m_c.cmbTyre.clear();
    for (const char* tyre : kTyres) {
        m_c.cmbTyre.addItem(QString::fromLatin1(tyre));
    }
    // A change from -1, so cmbTyre_Click stores TyreIndex 0.
    m_c.cmbTyre.setCurrentIndex(0);
    fillStockCars();
    // Emptied first, so a second fill does not list the lights twice.
    m_c.cmbNight.clear();
    for (const char* light : kLights) {
        m_c.cmbNight.addItem(QString::fromLatin1(light));
    }
    // Runs cmbNight_Click, which stores NightSelected and applies the stage restrictions in free
    // play.
    m_c.cmbNight.setCurrentIndex(0);
}

void ChoicePanel::LoadOld()
{
    const ChoicePanelSettings settings = m_host.settings();
    // Usually FillChoiceCombos has already set this position, so no handler runs. That is why the
    // stage list is refilled directly on the next line.
    m_c.cmbCountry.setCurrentIndex(m_state.CountryIndex);
    FillStageCombo(m_c.cmbStage, m_stages, m_state.CountryIndex, m_state.StageIndex);
    // A saved position that its list does not hold is refused and the list keeps its entry.
    m_c.cmbStage.setCurrentIndex(m_state.StageIndex);
    // Each call runs its handler only when the saved position differs from the one shown. A
    // handler may move other lists and rewrite their state fields before they are read here.
    m_c.cmbDamage.setCurrentIndex(m_state.DamageIndex);
    m_c.cmbWeather.setCurrentIndex(m_state.WeatherIndex);
    m_c.cmbCar.setCurrentIndex(m_state.CarSlot);
    m_c.cmbMod.setCurrentIndex(m_state.ModIndex);
    // With automatic tyres off, the tyre goes back to the first entry. With them on,
    // ChooseTyreForConditions at the end picks it.
    if (settings.AutoTyres == 0) {
        m_c.cmbTyre.setCurrentIndex(0);
    }
    m_c.cmbPack.clear();
    // Position 0 is this placeholder, which cmbPack_Click treats as the game's own cars.
    m_c.cmbPack.addItem(m_host.messageText(QStringLiteral("M60"), QStringLiteral("Choose Pack")));
    const Status listed = LoadPackList(
        m_c.cmbPack, settings.GamePath,
        [this](const QString& config, const QString& pack) {
            return m_host.isPackVersionCurrent(config, pack);
        },
        m_waiter, [this](const QString& detail) { m_host.failInstallation(detail); });
    if (!listed.ok()) {
        return; // the installation failure has ended the program
    }
    // clear() left the list at -1, so a saved pack position the list holds always runs
    // cmbPack_Click.
    m_c.cmbPack.setCurrentIndex(m_state.PackIndex);
    ChooseTyreForConditions();
}

void ChoicePanel::cmbPack_Click()
{
    const int position = m_c.cmbPack.currentIndex();
    m_state.PackIndex = static_cast<qint16>(position);
    // 0 (the placeholder) and -1 both fall back to the stock cars.
    if (position > 0) {
        const QString pack = m_c.cmbPack.currentText();
        const Status loaded =
            LoadPackCars(m_c.cmbCar, m_cars, m_host.settings().GamePath, pack, &m_prompter,
                         [this](const QString& detail) { m_host.failInstallation(detail); });
        if (!loaded.ok()) {
            return; // the installation failure has ended the program
        }
        // The name changes only once the pack's cars have loaded.
        m_state.PackName = pack;
    } else {
        fillStockCars();
    }
    // After fillStockCars the list is at -1, so a valid saved slot runs cmbCar_Click. A slot past
    // the eight stock cars is refused, and the list stays unselected.
    m_c.cmbCar.setCurrentIndex(m_state.CarSlot);
    SyncChoiceTexts();
    m_records.ShowChronoRecords();
}

void ChoicePanel::cmbCar_Click()
{
    if (m_c.cmbCar.currentText().contains(QLatin1String("-----"))) {
        // A separator line of a pack is no car: slot 5 stands in for it.
        m_c.cmbCar.setCurrentIndex(5);
    }
    const int position = m_c.cmbCar.currentIndex();
    m_state.CarSlot = position;
    cmbStage_Click();
    m_records.ShowChronoRecords();
    m_c.lblCarName.setText(QStringLiteral("Car slot ") + QString::number(position));
    // This reloads the picture for the new car without toggling its visibility.
    ShowCarImage(false);
}

void ChoicePanel::cmbMod_Click()
{
    m_state.ModIndex = static_cast<qint16>(m_c.cmbMod.currentIndex());
    if (freePlay()) {
        if (m_state.ModIndex == choice::ModMonteCarlo) {
            m_c.txtCountry.setText(m_c.cmbCountry.currentText());
            m_c.cmbCountry.setVisible(false);
            // The text set above is overwritten with the new country by SyncChoiceTexts, which the
            // stage cascade reaches. The hidden list's move to France runs cmbCountry_Click only
            // if France was not already shown.
            m_c.cmbCountry.setCurrentIndex(choice::CountryFrance);
        } else {
            m_c.cmbCountry.setVisible(true);
        }
    }
    cmbStage_Click();
    m_records.ShowChronoRecords();
}

void ChoicePanel::cmbCountry_Click()
{
    const int group = m_c.cmbCountry.currentIndex();
    FillStageCombo(m_c.cmbStage, m_stages, group, m_state.StageIndex);
    // The state is updated before cmbStage_Click, because its start-button rule reads the state's
    // country, not the list.
    m_state.CountryIndex = group;
    if (m_c.cmbStage.currentIndex() == -1) {
        // From -1 this runs cmbStage_Click itself, and the call below runs it once more. For an
        // empty stage list it is refused.
        m_c.cmbStage.setCurrentIndex(0);
        m_state.StageIndex = 0;
    }
    cmbStage_Click();
    m_records.ShowChronoRecords();
}

void ChoicePanel::cmbStage_Click()
{
    applyStartButtonsForCountry();
    if (freePlay()) {
        // Setting country 0 can run cmbCountry_Click, which calls back into this method. The
        // recursion stops because the positions it sets are then unchanged.
        if (m_c.cmbStage.currentIndex() == -1 || m_c.cmbCountry.currentIndex() == -1) {
            m_c.cmbCountry.setCurrentIndex(0);
            m_state.CountryIndex = 0;
            m_c.cmbStage.setCurrentIndex(0);
            m_state.StageIndex = 0;
        }
        // These lists are shown first, so that ApplyStageRestrictions can hide only the ones the
        // current stage forces.
        m_c.cmbMod.setVisible(true);
        m_c.cmbWeather.setVisible(true);
        m_c.cmbNight.setVisible(true);
        ApplyStageRestrictions();
    }
    // Read only after the repair and the restrictions, whose cascades may have moved the stage
    // list.
    m_state.StageIndex = m_c.cmbStage.currentIndex();
    // No selection leaves StageID at the previous stage's map number.
    if (const auto map = m_c.cmbStage.itemData(m_state.StageIndex)) {
        m_state.StageID = *map;
    }
    RefreshDriverPanel();
    m_records.ShowChronoRecords();
}

void ChoicePanel::cmbWeather_Click()
{
    // No selection keeps the previous code. The fog and overcast entries send 0, the same code as
    // Good conditions.
    if (const auto code = m_c.cmbWeather.currentData()) {
        m_state.WeatherCode = *code;
    }
    m_state.WeatherIndex = static_cast<qint16>(m_c.cmbWeather.currentIndex());
    cmbStage_Click();
    m_records.ShowChronoRecords();
    // Fog and overcast weathers exist in daylight only.
    if (freePlay() && inRange(m_state.WeatherIndex, 3, 7)) {
        m_c.cmbNight.setCurrentIndex(0);
    }
}

void ChoicePanel::cmbNight_Click()
{
    if (freePlay()) {
        ApplyStageRestrictions();
    }
    const int weather = m_c.cmbWeather.currentIndex();
    switch (m_c.cmbNight.currentIndex()) {
    // Night refuses the fog weathers 3 to 6 but keeps Cloudy 'Dry' (7). Dusk refuses 3 to 7 and
    // counts as daylight in NightSelected. Dusk leaves cmdRBRPlay1 as the previous light left it.
    case 1:
        m_c.cmdRBRPlay1.setEnabled(false);
        if (freePlay() && inRange(weather, 3, 6)) {
            m_c.cmbWeather.setCurrentIndex(0);
        }
        m_state.NightSelected = 1;
        break;
    case 2:
        if (freePlay() && inRange(weather, 3, 7)) {
            m_c.cmbWeather.setCurrentIndex(0);
        }
        m_state.NightSelected = 0;
        break;
    default:
        m_c.cmdRBRPlay1.setEnabled(true);
        m_state.NightSelected = 0;
        break;
    }
    m_records.ShowChronoRecords();
}

void ChoicePanel::cmbTyre_Click()
{
    m_state.TyreIndex = m_c.cmbTyre.currentIndex();
    m_records.focusTimesList();
    m_records.ShowChronoRecords();
}

void ChoicePanel::cmbDamage_Click()
{
    m_state.DamageIndex = m_c.cmbDamage.currentIndex();
}

void ChoicePanel::chkCumulDamages_Click()
{
    m_c.chkCumulDamages.setBackground(m_c.chkCumulDamages.isChecked() ? kCumulOnColour : kCumulOffColour);
}

void ChoicePanel::ApplyStageRestrictions()
{
    // Each rule looks the record up again: the one before may have changed country or stage.
    StageInfo stage = currentStage();
    if (stage.BannedMod > 0 && m_c.cmbMod.currentIndex() == stage.BannedMod) {
        m_c.cmbMod.setCurrentIndex(choice::ModNormal);
    }
    stage = currentStage();
    if (stage.ForcedMod > 0) {
        m_c.cmbMod.setCurrentIndex(stage.ForcedMod);
        m_c.cmbMod.setVisible(false);
    }
    stage = currentStage();
    if (stage.ForcedWeather > 0) {
        m_c.cmbWeather.setCurrentIndex(stage.ForcedWeather - 1);
        m_c.cmbWeather.setVisible(false);
    }
    stage = currentStage();
    if (stage.ForcedLight > 0) {
        m_c.cmbNight.setCurrentIndex(stage.ForcedLight - 1);
        m_c.cmbNight.setVisible(false);
    }
    stage = currentStage();
    if (stage.BannedWeather > 0 && m_c.cmbWeather.currentIndex() == stage.BannedWeather) {
        m_c.cmbWeather.setCurrentIndex(0);
    }
    stage = currentStage();
    if (stage.BannedLight > 0 && m_c.cmbNight.currentIndex() == stage.BannedLight) {
        m_c.cmbNight.setCurrentIndex(0);
    }
    // The texts are synced last, so they show the lists after every rule has run.
    SyncChoiceTexts();
}

void ChoicePanel::SyncChoiceTexts()
{
    m_c.txtPack.setText(m_c.cmbPack.currentText());
    m_c.txtMod.setText(m_c.cmbMod.currentText());
    m_c.txtCar.setText(m_c.cmbCar.currentText());
    m_c.txtTyre.setText(m_c.cmbTyre.currentText());
    m_c.txtCountry.setText(m_c.cmbCountry.currentText());
    m_c.txtStage.setText(m_c.cmbStage.currentText());
    m_c.txtDamage.setText(m_c.cmbDamage.currentText());
    m_c.txtWeather.setText(m_c.cmbWeather.currentText());
    m_c.txtNight.setText(m_c.cmbNight.currentText());
}

void ChoicePanel::RefreshDriverPanel()
{
    const ChoicePanelSettings settings = m_host.settings();
    m_c.lblNumero.setText(settings.AccountNumber);
    m_c.lblPseudo.setText(settings.LoginName);
    // A stage click reaches this after its own ApplyStageRestrictions, so in free play the rules
    // run twice per stage pick.
    ChooseTyreForConditions();
    m_host.enableCountdownTimer();
    if (freePlay()) {
        UnlockStageChoices(m_c);
        // Unlocking shows and enables everything; the free-play state of the country list and
        // of the start buttons is put back before the stage rules run again.
        if (m_c.cmbMod.currentIndex() == choice::ModMonteCarlo) {
            m_c.txtCountry.setText(m_c.cmbCountry.currentText());
            m_c.cmbCountry.setVisible(false);
        }
        applyStartButtonsForCountry();
        ApplyStageRestrictions();
    }
}

void ChoicePanel::ChooseTyreForConditions()
{
    // The tyre is left alone with manual tyres, for a BTB start, while the tyre list is disabled,
    // or while a run is pending.
    if (m_host.settings().AutoTyres == 0 || m_host.btbStart() || !m_c.cmbTyre.isEnabled() ||
        m_host.runPending()) {
        return;
    }
    const int tyre = automaticTyre(m_c.cmbMod.currentIndex(), m_c.cmbWeather.currentIndex(), currentStage());
    m_c.cmbTyre.setCurrentIndex(tyre); // a position past the list is refused: the tyre stays
}

void ChoicePanel::ShowCarImage(bool toggle)
{
    if (m_c.cmbPack.currentIndex() == 0) {
        return; // the game's own cars have no picture
    }
    // The row is looked up by the car list position. A slot without a row hides the picture.
    const PackCarSlot* row = m_cars.row(m_c.cmbCar.currentIndex());
    if (row == nullptr) {
        m_c.PicImage.setVisible(false);
        return;
    }
    // A car without a picture keeps whatever picture and visibility were shown before.
    if (row->ImageFile.isEmpty()) {
        return;
    }
    const QString picture =
        gameFile(m_host.settings().GamePath, QStringLiteral("Eyoda7698\\CarImages\\") + row->ImageFile);
    if (!m_host.canLoadPicture(picture)) {
        m_c.PicImage.setVisible(false);
        return;
    }
    m_c.PicImage.setText(picture);
    // Without toggle the picture changes but its visibility stays as it was.
    if (toggle) {
        m_c.PicImage.setVisible(!m_c.PicImage.isVisible());
    }
}

void ChoicePanel::cmdFOV_Click()
{
    if (m_c.cmbPack.currentIndex() == 0) {
        return;
    }
    // This uses the stored slot, which cmbCar_Click keeps equal to the car list position. Only a
    // pack car with a camera file opens the dialog.
    const PackCarSlot* row = m_cars.row(m_state.CarSlot);
    if (row != nullptr && !row->CameraFile.isEmpty()) {
        m_host.showFieldOfView();
    }
}

} // namespace pb
