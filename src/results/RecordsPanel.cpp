/*
 * Fills the records panel's texts from the records database: the best session, practice and ideal
 * runs of one stage configuration and three mileage sums. ShowChronoRecords resets the run rows
 * and takes its key either from a past stage of the open rally or from the choice lists. It then
 * reads the stage row, sums the mileage and publishes the texts through setTexts, which emits
 * changed. m_recordsStageNo carries the stage last looked up from one call to the next.
 */
#include "results/RecordsPanel.h"

#include <cmath>

#include "results/DecimalText.h"

namespace pb {
namespace {

void resetRow(RecordsRowTexts& row)
{
    row.split1 = row.split2 = row.time = row.sector2 = row.sector3 = RecordsPanel::placeholderTime();
    row.date.clear();
}

void resetRows(RecordsPanelTexts& texts)
{
    resetRow(texts.session);
    resetRow(texts.practice);
    resetRow(texts.ideal);
    texts.sessionName = QStringLiteral("-");
}

RecordsPanelTexts startTexts()
{
    RecordsPanelTexts texts;
    resetRows(texts);
    // The mileage placeholders are set only at construction; each later fill computes the three
    // sums anew.
    texts.kmTotal = texts.kmCar = texts.kmStage = RecordsPanel::placeholderKm();
    return texts;
}

// A time or name label takes the column's text as it is; a column without a value leaves the
// placeholder.
void takeText(QString& label, const StoredRow& row, const char* column)
{
    if (const std::optional<QString> value = row.value(QString::fromLatin1(column))) {
        label = *value;
    }
}

// A date label says "Le " and the stored date; no date leaves it empty.
void takeDate(QString& label, const StoredRow& row, const char* column)
{
    const QString value = row.value(QString::fromLatin1(column)).value_or(QString());
    label = value.isEmpty() ? QString() : QStringLiteral("Le ") + value;
}

void takeRow(RecordsRowTexts& texts, const StoredRow& row, const char* split1, const char* split2,
             const char* time, const char* sector2, const char* sector3, const char* date)
{
    takeText(texts.split1, row, split1);
    takeText(texts.split2, row, split2);
    takeText(texts.time, row, time);
    takeText(texts.sector2, row, sector2);
    takeText(texts.sector3, row, sector3);
    takeDate(texts.date, row, date);
}

int storedWeather(int weatherIndex)
{
    return weatherIndex == 7 ? 0 : weatherIndex;
}

} // namespace

QString mileageText(double kilometres, const QLocale& locale)
{
    if (kilometres == 0.0) {
        return RecordsPanel::placeholderKm();
    }
    // Rounds to tenths: 12.34 gives 123, so "12.3 km"; 0.5 gives ".5 km"; -2.96 gives 30 tenths,
    // so "-3. km" with a "." locale.
    const long long tenths = std::llround(std::fabs(kilometres) * 10.0);
    const long long whole = tenths / 10;
    const long long decimal = tenths % 10;
    QString text = kilometres < 0 ? QStringLiteral("-") : QString();
    if (whole != 0) {
        text += QString::number(whole);
    }
    text += locale.decimalPoint();
    if (decimal != 0) {
        text += QString::number(decimal);
    }
    return text + QStringLiteral(" km");
}

RecordsPanel::RecordsPanel(RecordsDatabase& database, StageLengthLookup stageLength, QLocale locale)
    : m_database(database), m_stageLength(std::move(stageLength)), m_locale(std::move(locale)),
      m_texts(startTexts())
{}

std::optional<QString> RecordsPanel::ShowChronoRecords(const RecordsPanelInput& input)
{
    // Without the chrono manager the texts stay as they were and no driver key is returned.
    if (!input.useChronoManager) {
        return std::nullopt;
    }
    // Working on a copy keeps the mileage texts until they are recomputed; only the run rows go
    // back to placeholders.
    RecordsPanelTexts texts = m_texts;
    resetRows(texts);
    // Without a records file, the reset run rows are published and the earlier mileage texts are
    // kept.
    if (!m_database.exists()) {
        setTexts(texts);
        return std::nullopt;
    }
    const QString driver = input.driverNumber + QStringLiteral(" - ") + input.loginName;
    if (const std::optional<RecordsKey> key = recordsKey(input, driver)) {
        // A database error or a missing row leaves the placeholders in place.
        const Result<std::optional<StoredRow>> row = m_database.stageRow(*key);
        if (row.ok() && row->has_value()) {
            const StoredRow& stored = **row;
            takeRow(texts.session, stored, "SSplit1", "SSplit2", "STime", "Se2", "Se3", "SDate");
            takeText(texts.sessionName, stored, "SSession");
            takeRow(texts.practice, stored, "RSplit1", "RSplit2", "RTime", "Re2", "Re3", "RDate");
            takeRow(texts.ideal, stored, "MSplit1", "MSplit2", "MTime", "Me2", "Me3", "MDate");
        }
    }
    // The mileage always follows the choice lists, in a rally as outside one.
    const RecordsChoice& choice = input.choice;
    // The three sums: every row of the driver, those of one pack and car slot, and those of one
    // mod on one stage.
    texts.kmTotal = mileage({driver, std::nullopt, 0, std::nullopt, {}});
    texts.kmCar = mileage({driver, choice.packText, choice.carIndex, std::nullopt, {}});
    texts.kmStage =
        mileage({driver, std::nullopt, 0, choice.modIndex, {choice.countryIndex, choice.stageIndex}});
    setTexts(texts);
    return driver;
}

std::optional<RecordsKey> RecordsPanel::recordsKey(const RecordsPanelInput& input, const QString& driver)
{
    // A past stage is looked up only inside a rally past its first stage; otherwise the choice
    // lists give the key.
    if (input.rallyInProgress && input.currentStage > 1) {
        // A past stage of the open rally, as the live stage selector names it; a selector text that
        // names no stage of the rally keeps the stage looked up before.
        bool ok = false;
        // A selector text " 3 " with 5 stages stores 3; "x" or "9" keeps the stage looked up
        // before.
        const int typed = input.liveStageText.trimmed().toInt(&ok);
        if (ok && typed >= 1 && typed <= input.stageCount) {
            m_recordsStageNo = typed;
        }
        if (m_recordsStageNo < 1 || m_recordsStageNo > input.stageCount || !input.itinerary) {
            return std::nullopt;
        }
        const std::optional<RecordsItineraryStage> stage = input.itinerary(m_recordsStageNo);
        if (!stage || stage->country < 0 || stage->stage < 0) {
            return std::nullopt;
        }
        // The stage's surface is stored one higher as the mod position.
        return RecordsKey{
            {stage->country, stage->stage}, driver,      stage->pack, stage->car, stage->surface + 1,
            storedWeather(stage->weather),  stage->tyre, stage->light};
    }
    const RecordsChoice& choice = input.choice;
    // A negative country or stage position means nothing is chosen, so no row is read.
    if (choice.countryIndex < 0 || choice.stageIndex < 0) {
        return std::nullopt;
    }
    return RecordsKey{{choice.countryIndex, choice.stageIndex},
                      driver,
                      choice.packText,
                      choice.carIndex,
                      choice.modIndex,
                      storedWeather(choice.weatherIndex),
                      choice.tyreIndex,
                      choice.lightIndex};
}

QString RecordsPanel::mileage(const MileageQuery& query)
{
    const Result<std::vector<MileageRow>> rows = m_database.mileageRows(query);
    if (!rows.ok()) {
        return placeholderKm();
    }
    double kilometres = 0.0;
    for (const MileageRow& row : *rows) {
        // A counter that is no decimal number adds nothing; a counter "4" on a stage of length
        // 12.5 adds 50 km.
        if (const std::optional<double> counter = decimalValue(row.counter)) {
            kilometres += *counter * stageLength(row.stage);
        }
    }
    return mileageText(kilometres, m_locale);
}

// A stage that the stage table does not know, or whose length is no number, adds nothing.
double RecordsPanel::stageLength(const QString& stageKey) const
{
    const std::optional<StageKey> stage = StageKey::parse(stageKey);
    // Without a length lookup every stage adds 0 km.
    if (!stage || !m_stageLength) {
        return 0.0;
    }
    return decimalValue(m_stageLength(stage->country, stage->stage)).value_or(0.0);
}

void RecordsPanel::setTexts(const RecordsPanelTexts& texts)
{
    m_texts = texts;
    emit changed();
}

} // namespace pb
