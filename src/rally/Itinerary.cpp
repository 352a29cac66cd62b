#include "rally/Itinerary.h"

#include "core/TimeText.h"
#include "prep/StageCatalogue.h"

namespace pb {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString listEntry(const QStringList& entries, int index)
{
    return index >= 0 && index < entries.size() ? entries.at(index) : QString();
}

QString rowLightName(int light)
{
    switch (light) {
    case 1:
        return QStringLiteral("Night");
    case 2:
        return QStringLiteral("Dusk");
    default:
        return QStringLiteral("Daylight");
    }
}

const StageInfo& stageOf(const SessionRecord& session, int stage, const StageTable& stages)
{
    const auto i = static_cast<std::size_t>(stage);
    return stages.at(session.Country[i], session.Stage[i]);
}

} // namespace

QString surfaceName(int surface)
{
    static const QStringList names = {QStringLiteral("Tarmac"), QStringLiteral("Gravel"),
                                      QStringLiteral("Snow"),   QStringLiteral("Normal"),
                                      QStringLiteral("Mix"),    QStringLiteral("Monte-Carlo")};
    return listEntry(names, surface);
}

std::vector<ItineraryRow> itineraryRows(const SessionRecord& session, int stageCount,
                                        const StageTable& stages, const QStringList& weatherNames)
{
    std::vector<ItineraryRow> rows;
    rows.push_back({QStringLiteral("Start ") + session.Name, ItineraryRow::Ends});
    for (int stage = 1; stage <= stageCount && isStageSlot(stage); ++stage) {
        const auto i = static_cast<std::size_t>(stage);
        if (session.ServicePark[i] != 0) {
            rows.push_back({QStringLiteral("\u00BB\u00BB\u00BB SERVICE PARK \u00AB\u00AB\u00AB"),
                            ItineraryRow::ServiceParkIcon});
        }
        const StageInfo& info = stageOf(session, stage, stages);
        rows.push_back({QStringLiteral("SS%1 %2 (%3 Km) - %4 Mod - %5 - %6")
                            .arg(stage)
                            .arg(info.Name, info.LengthKm, surfaceName(session.Surface[i]),
                                 listEntry(weatherNames, session.Weather[i]), rowLightName(session.Light[i])),
                        ItineraryRow::StageIcon});
    }
    rows.push_back({QStringLiteral("End ") + session.Name, ItineraryRow::Ends});
    return rows;
}

QString StageInfoText(const SessionRecord& session, int stage, const StageTable& stages,
                      const QStringList& weatherNames, const QStringList& lightNames)
{
    if (!isStageSlot(stage)) {
        return {};
    }
    const auto i = static_cast<std::size_t>(stage);
    const StageInfo& info = stageOf(session, stage, stages);
    const QString start = FormatDateTimeText(session.StartTime[i]).value_or(session.StartTime[i]);
    return QStringLiteral("Rally or Session: ") + session.Name + kCrLf +                       //
           QStringLiteral("Stage: SS%1 %2").arg(stage).arg(info.Name) + kCrLf +                //
           QStringLiteral("Km: ") + info.LengthKm + kCrLf +                                    //
           QStringLiteral("Surface: ") + surfaceName(session.Surface[i]) + kCrLf +             //
           QStringLiteral("Weather: ") + listEntry(weatherNames, session.Weather[i]) + kCrLf + //
           QStringLiteral("Light:") + listEntry(lightNames, session.Light[i]) + kCrLf +        //
           QStringLiteral("Date/time start:") + start + kCrLf;
}

void ItineraryModel::setRows(std::vector<ItineraryRow> rows)
{
    m_rows = std::move(rows);
    emit changed();
}

StageButton ItineraryModel::stageButton(int stage) const
{
    return isStageSlot(stage) ? m_buttons[static_cast<std::size_t>(stage)] : StageButton{};
}

void ItineraryModel::setStageButton(int stage, StageButton button)
{
    if (!isStageSlot(stage) || m_buttons[static_cast<std::size_t>(stage)] == button) {
        return;
    }
    m_buttons[static_cast<std::size_t>(stage)] = button;
    emit changed();
}

void ItineraryModel::resetStageButtons()
{
    m_buttons.fill(StageButton{});
    emit changed();
}

} // namespace pb
