#include "rally/RunContext.h"

#include "rally/RallyConfig.h"
#include "rally/RallyState.h"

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
    page.country = isStageSlot(stage) ? rally.Session.Country[static_cast<std::size_t>(stage)] : 0;
    page.car = choice.carText;
    page.pm = choice.pmText();
    return page;
}

} // namespace pb
