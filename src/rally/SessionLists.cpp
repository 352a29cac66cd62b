#include "rally/SessionLists.h"

#include "core/TimeText.h"
#include "prep/StageCatalogue.h"
#include "rally/RallyState.h"

namespace pb {
namespace {

const QChar kFieldSeparator(0xA7); // "§"
constexpr int kListFields = 7;
constexpr int kOfficialItineraryFields = 11;
constexpr int kPublicItineraryFields = 9;

std::optional<int> integerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The pieces before the last "|": what follows it is not part of the list.
QStringList rowsOf(const QString& answer)
{
    QStringList rows = answer.split(QLatin1Char('|'));
    rows.removeLast();
    return rows;
}

QString withBlanks(QString name)
{
    return name.replace(QLatin1Char('_'), QLatin1Char(' '));
}

Status badRow(const QString& why)
{
    return Status::failure(QStringLiteral("The server's list could not be read: %1.").arg(why));
}

} // namespace

Result<EventList> parseEventList(const QString& answer, EventKind kind)
{
    EventList list;
    if (answer.isEmpty()) {
        return list;
    }
    if (kind == EventKind::Official && answer.startsWith(QLatin1String("noVersion"))) {
        list.noVersion = true;
        return list;
    }
    const QStringList rows = rowsOf(answer);
    for (qsizetype k = 0; k < rows.size() && k < MaxListRows; ++k) {
        if (rows[k].isEmpty()) {
            continue;
        }
        const QStringList fields = rows[k].split(kFieldSeparator);
        if (fields.size() < kListFields) {
            return badRow(QStringLiteral("a row has %1 fields").arg(fields.size()));
        }
        if (kind == EventKind::Official && !integerOf(fields[6])) {
            return badRow(QStringLiteral("a rally mode is no number"));
        }
        list.events.push_back({fields.mid(0, kListFields)});
    }
    if (list.events.empty()) {
        return badRow(QStringLiteral("it lists nothing"));
    }
    return list;
}

QString eventEntryText(const ListedEvent& event, EventKind kind)
{
    const QString name = withBlanks(event.fields.value(0));
    if (kind == EventKind::Public) {
        return name + QStringLiteral(" (") + event.fields.value(4) + QLatin1Char(')');
    }
    switch (integerOf(event.fields.value(6)).value_or(0)) {
    case 1:
        return QStringLiteral("CARRIER MODE - ") + name;
    case 2:
        return QStringLiteral("STABLE MODE - ") + name;
    case 3:
        return QStringLiteral("CARRIER AND STABLE MODE - ") + name;
    default:
        return name;
    }
}

Result<ChosenEvent> chosenEventOf(const ListedEvent& event, EventKind kind)
{
    const QStringList& f = event.fields;
    const bool official = kind == EventKind::Official;
    const std::optional<int> stages = integerOf(f.value(official ? 2 : 3));
    const std::optional<int> damage = integerOf(f.value(5));
    const std::optional<int> sixth = integerOf(f.value(6));
    if (!stages || !damage || !sixth) {
        return Status::failure(QStringLiteral("The chosen row holds a field that is no number."));
    }
    if (!isStageSlot(*stages)) {
        return Status::failure(QStringLiteral("The chosen row names %1 stages; a rally has 1 to %2.")
                                   .arg(*stages)
                                   .arg(MaxStages));
    }
    ChosenEvent chosen;
    chosen.kind = kind;
    chosen.rallyId = f.value(0);
    chosen.stageCount = *stages;
    chosen.damageMode = *damage;
    if (official) {
        chosen.rallyMod = *sixth;
    } else {
        chosen.carChangeAllowed = *sixth != 0;
    }
    return chosen;
}

QString sessionPasswordOf(const ListedEvent& event)
{
    return event.fields.value(1);
}

CarClassQuestion carClassQuestionOf(const QString& answer)
{
    if (answer == QLatin1String("1")) {
        return CarClassQuestion::Classes;
    }
    if (answer == QLatin1String("4")) {
        return CarClassQuestion::TarmacCup;
    }
    if (answer == QLatin1String("6")) {
        return CarClassQuestion::FranceCup;
    }
    return CarClassQuestion::None;
}

Result<std::optional<QStringList>> parseTarmacOptions(const QString& answer)
{
    if (!answer.contains(QLatin1Char('|'))) {
        return std::optional<QStringList>();
    }
    const QStringList options = rowsOf(answer);
    if (options.size() > MaxTarmacOptions) {
        return Status::failure(QStringLiteral("The server names %1 car options; the dialog has %2.")
                                   .arg(options.size())
                                   .arg(MaxTarmacOptions));
    }
    return std::optional<QStringList>(options);
}

std::optional<InstallRefusal> installRefusalOf(const QString& answer)
{
    if (answer == QLatin1String("AlreadyRegistered")) {
        return InstallRefusal::AlreadyRegistered;
    }
    if (answer == QLatin1String("CarNotRegistered")) {
        return InstallRefusal::CarNotRegistered;
    }
    if (answer.size() < 5) {
        return InstallRefusal::Other;
    }
    return std::nullopt;
}

std::optional<QString> itineraryRowText(const QString& answer, EventKind kind, int stage)
{
    const QStringList rows = answer.split(QLatin1Char('|'));
    const qsizetype index = kind == EventKind::Official ? stage : stage - 1;
    if (stage < 1 || index >= rows.size()) {
        return std::nullopt;
    }
    return rows[index];
}

Result<ItineraryStage> parseItineraryRow(const QString& row, EventKind kind, const StageTable& stages)
{
    const bool official = kind == EventKind::Official;
    const QStringList f = row.split(kFieldSeparator);
    const int needed = official ? kOfficialItineraryFields : kPublicItineraryFields;
    if (f.size() < needed) {
        return Status::failure(
            QStringLiteral("An itinerary row has %1 fields, not %2.").arg(f.size()).arg(needed));
    }
    // Official: country stage surface weather start park damage pack car carid light.
    // Public:   country stage surface weather start damage pack light park.
    const std::vector<int> numbers =
        official ? std::vector<int>{0, 1, 2, 3, 5, 6, 8, 9, 10} : std::vector<int>{0, 1, 2, 3, 5, 7, 8};
    std::vector<int> values(static_cast<std::size_t>(needed), 0);
    for (const int at : numbers) {
        const std::optional<int> value = integerOf(f[at]);
        if (!value) {
            return Status::failure(
                QStringLiteral("An itinerary row holds \"%1\" where a number belongs.").arg(f[at]));
        }
        values[static_cast<std::size_t>(at)] = *value;
    }
    ItineraryStage stage;
    stage.country = values[0];
    stage.stage = values[1];
    stage.surface = values[2];
    stage.weather = values[3];
    stage.startTime = f[4];
    if (official) {
        stage.servicePark = values[5];
        stage.damage = values[6];
        stage.pack = f[7];
        stage.car = values[8];
        stage.carId = values[9];
        stage.light = values[10];
    } else {
        stage.damage = values[5];
        stage.pack = f[6];
        stage.light = values[7];
        stage.servicePark = values[8];
    }
    // A stage the catalogue does not hold would be set into lists that have no such entry.
    if (stages.at(stage.country, stage.stage).Name.isEmpty()) {
        return Status::failure(
            QStringLiteral("The itinerary names stage %1 of country group %2, which does not exist.")
                .arg(stage.stage)
                .arg(stage.country));
    }
    // The countdown runs on the start time: one it cannot read would never open a start window.
    if (!parseDateTimeText(stage.startTime)) {
        return Status::failure(
            QStringLiteral("The itinerary's start time \"%1\" is no date.").arg(stage.startTime));
    }
    return stage;
}

} // namespace pb
