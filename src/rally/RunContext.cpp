/*
 * Turns the installed rally, the configuration and the driver's choices into the values that
 * reports, live pages and the times table need for one stage. Each function copies from these
 * sources, with guards where a stage number may fall outside the 15 slots.
 */
#include "rally/RunContext.h"

#include "core/TimeText.h"
#include "prep/ChoicePanelControls.h"
#include "rally/RallyConfig.h"
#include "rally/RallyState.h"
#include "rally/RallyWindow.h"

namespace pb {

ReportValues reportValuesOf(const InstalledRally& rally, const RallyConfig& config,
                            const ChoiceValues& choice, int stage)
{
    ReportValues values;
    values.account = config.AccountNumber;
    values.login = config.LoginName;
    values.rally = rally.RallyId;
    values.stage = stage;
    values.pm = choice.pmText();
    values.car = choice.carText;
    values.forfeit = choice.forfeitTime;
    // Outside the stage slots (stage 0 outside a rally, for instance) the car id is 0 instead of a
    // read past the array.
    values.carId = isStageSlot(stage) ? rally.Session.CarId[static_cast<std::size_t>(stage)] : 0;
    values.version = config.ProgramVersion;
    values.slot = choice.slot;
    values.pack = choice.packText;
    values.tyre = choice.tyre;
    values.optionOnlineTimes = config.OptionOnlineTimes;
    values.compareDriverNumber = config.CompareDriverNumber;
    return values;
}

ReportServer reportServerOf(const InstalledRally& rally, const RallyConfig& config)
{
    return {config.ServerBaseUrl, rally.PagePrefix};
}

StageLivePage livePageOf(const InstalledRally& rally, const RallyConfig& config, const ChoiceValues& choice,
                         int stage)
{
    StageLivePage page;
    page.login = config.LoginName;
    page.account = config.AccountNumber;
    page.rally = rally.RallyId;
    page.stage = stage;
    // Same guard as the car id: a stage outside 1..15 gives country 0.
    page.country = isStageSlot(stage) ? rally.Session.Country[static_cast<std::size_t>(stage)] : 0;
    page.car = choice.carText;
    page.pm = choice.pmText();
    return page;
}

StageLivePage bookedLivePageOf(const InstalledRally& rally, const RallyConfig& config,
                               const ChoiceValues& choice, int stage)
{
    StageLivePage page = livePageOf(rally, config, choice, stage);
    // The booked page is the live page with its country cleared, so it carries no country at all
    // rather than 0.
    page.country.reset();
    return page;
}

std::optional<QString> testTrackOf(const CurrentRun& run, const StartControls& start)
{
    // Only a test-track start has a test track; any other run gives nothing, which bookedStageRow
    // reads as a normal stage.
    if (!run.BtbStart) {
        return std::nullopt;
    }
    return start.testTrackText();
}

TimesRow bookedStageRow(const ChoicePanelControls& controls, const ChoiceValues& choice,
                        const InstalledRally& rally, int stage, const std::optional<QString>& testTrack,
                        const QDateTime& now, const QString& status)
{
    const QString noTime = QStringLiteral("--:--.--");
    TimesRow row;
    row[TimesColumn::Name] = controls.lblNumero.text() + QStringLiteral(" - ") + controls.lblPseudo.text();
    row[TimesColumn::Car] = choice.carText;
    row[TimesColumn::Mod] = choice.modText;
    // With a test track, the pack column always reads "RBR RX" and the stage column the test-track
    // list text, whatever the choice panel holds.
    row[TimesColumn::Pack] = testTrack ? QStringLiteral("RBR RX") : choice.packText;
    row[TimesColumn::Stage] = testTrack ? *testTrack : choice.stageText;
    row[TimesColumn::Weather] = choice.weatherText;
    row[TimesColumn::Split1] = noTime;
    row[TimesColumn::Split2] = noTime;
    // The row starts at the forfeit time, with empty splits, 0 percent and a penalty mark.
    row[TimesColumn::Time] = choice.forfeitTime;
    row[TimesColumn::Percent] = QStringLiteral("0");
    row[TimesColumn::DateAndHour] = FormatDateTimeText(now);
    row[TimesColumn::LiveSession] = rally.Session.Name;
    row[TimesColumn::StageNumber] = QString::number(stage);
    row[TimesColumn::Penalty] = QStringLiteral("Yes");
    row[TimesColumn::Status] = status;
    // Any non-zero light value is shown as True, so 2 gives True as well as 1.
    row[TimesColumn::Light] = choice.light != 0 ? QStringLiteral("True") : QStringLiteral("False");
    return row;
}

} // namespace pb
