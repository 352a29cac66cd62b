#include "rally/SessionLists.h"

#include <limits>

#include "core/TimeText.h"
#include "prep/ChoicePositions.h"
#include "prep/PackConfig.h"
#include "prep/StageCatalogue.h"
#include "rally/RallyState.h"

namespace pb {
namespace {

const QChar kFieldSeparator(0xA7); // "§"
constexpr int kListFields = 7;
constexpr int kOfficialItineraryFields = 11;
constexpr int kPublicItineraryFields = 9;

// The values a number of an itinerary row may take: the entries of the list or table it selects.
// The stage loading sets each list to its number (the mod list to surface + 1) and the start takes
// the lists as they stand: a number outside would leave a list on the driver's own choice, so the
// stage would run in other conditions than the rally's, or overflow where it becomes a position.
struct ItineraryValueRange
{
    int first;
    int last;

    constexpr bool contains(int value) const { return value >= first && value <= last; }
};

// The mod list's mods, after its "Choose Mod" entry.
constexpr ItineraryValueRange kSurfaces{0, choice::ModMonteCarlo - choice::ModTarmac};
constexpr ItineraryValueRange kWeathers{choice::WeatherGood, choice::WeatherCloudy};
// The damage list: Off, Safe, Reduced, Realistic.
constexpr ItineraryValueRange kDamages{0, 3};
// A slot of the pack's car table, or the driver's own car.
constexpr ItineraryValueRange kCars{FreeCarChoice, CarTable::kSlots - 1};
// Any number that fits: the country group and the stage, which the catalogue checks once both
// are read; the car id, the server's own name for the car, only ever sent back to it; the service
// park, where any number but 0 is one (a server may number its parks); and the light, which the
// row's reader turns into daylight unless it names night or dusk.
constexpr ItineraryValueRange kAnyNumber{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};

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

// Reads the numbers of one itinerary row, each against the values it may take; the first one
// that is no number or outside them is the row's failure, and what is read after it is 0.
class ItineraryRowNumbers
{
public:
    explicit ItineraryRowNumbers(const QStringList& fields) : m_fields(fields) {}

    int take(int column, const char* name, ItineraryValueRange values)
    {
        if (m_failure) {
            return 0;
        }
        const QString& text = m_fields[column];
        const std::optional<int> value = integerOf(text);
        if (!value) {
            m_failure = Status::failure(
                QStringLiteral("An itinerary row holds \"%1\" where a number belongs.").arg(text));
            return 0;
        }
        if (!values.contains(*value)) {
            m_failure = Status::failure(QStringLiteral("An itinerary row's %1 %2 is outside %3 to %4.")
                                            .arg(QLatin1String(name))
                                            .arg(*value)
                                            .arg(values.first)
                                            .arg(values.last));
            return 0;
        }
        return *value;
    }
    const std::optional<Status>& failure() const { return m_failure; }

private:
    const QStringList& m_fields;
    std::optional<Status> m_failure;
};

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
    ItineraryRowNumbers numbers(f);
    ItineraryStage stage;
    stage.country = numbers.take(0, "country group", kAnyNumber);
    stage.stage = numbers.take(1, "stage", kAnyNumber);
    stage.surface = numbers.take(2, "surface", kSurfaces);
    stage.weather = numbers.take(3, "weather", kWeathers);
    stage.startTime = f[4];
    if (official) {
        // country stage surface weather start park damage pack car carid light
        stage.servicePark = numbers.take(5, "service park", kAnyNumber);
        stage.damage = numbers.take(6, "damage", kDamages);
        stage.pack = f[7];
        stage.car = numbers.take(8, "car", kCars);
        stage.carId = numbers.take(9, "car id", kAnyNumber);
        stage.light = numbers.take(10, "light", kAnyNumber);
    } else {
        // country stage surface weather start damage pack light park
        stage.damage = numbers.take(5, "damage", kDamages);
        stage.pack = f[6];
        stage.light = numbers.take(7, "light", kAnyNumber);
        stage.servicePark = numbers.take(8, "service park", kAnyNumber);
    }
    if (numbers.failure()) {
        return *numbers.failure();
    }
    // A light that names neither night nor dusk is daylight, as the itinerary names it. Stored so,
    // it sets the light list, which the start and the records read, to daylight: kept as sent it
    // would select no entry and leave the list on the driver's own light.
    if (stage.light != choice::LightNight && stage.light != choice::LightDusk) {
        stage.light = choice::LightDaylight;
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
