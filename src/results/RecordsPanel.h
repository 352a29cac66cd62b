#pragma once

#include <functional>
#include <optional>

#include <QLocale>
#include <QObject>
#include <QString>

#include "results/RecordsDatabase.h"

namespace pb {

// The choice lists as the records read them: list positions and the pack's text.
struct RecordsChoice
{
    int countryIndex = 0;
    int stageIndex = 0;
    QString packText;
    int carIndex = 0;
    int modIndex = 0;
    int weatherIndex = 0;
    int tyreIndex = 0;
    int lightIndex = 0;
};

// One stage of the open rally or session's itinerary, with the tyre chosen when it was started.
struct RecordsItineraryStage
{
    int country = 0;
    int stage = 0;
    QString pack;
    int car = 0;
    int surface = 0; // the mod is surface + 1
    int weather = 0;
    int light = 0;
    int tyre = 0;
};

// What a refresh reads of the main window: the settings, the driver, the choice lists and, in an
// open rally or session, its itinerary and the live stage selector.
struct RecordsPanelInput
{
    bool useChronoManager = false;
    QString driverNumber; // as the driver panel shows them
    QString loginName;
    RecordsChoice choice;
    bool rallyInProgress = false;
    int currentStage = 0;
    int stageCount = 0;
    QString liveStageText; // the live stage selector's text
    std::function<std::optional<RecordsItineraryStage>(int stageNo)> itinerary;
};

// The texts of one row of times.
struct RecordsRowTexts
{
    QString split1;
    QString split2;
    QString time;
    QString sector2;
    QString sector3;
    QString date;

    bool operator==(const RecordsRowTexts&) const = default;
};

// Everything the panel shows.
struct RecordsPanelTexts
{
    RecordsRowTexts session;
    QString sessionName;
    RecordsRowTexts practice;
    RecordsRowTexts ideal;
    QString kmTotal;
    QString kmCar;
    QString kmStage;

    bool operator==(const RecordsPanelTexts&) const = default;
};

// The length text of a stage of the stage table by country group and stage position (written with
// the user's number format), "" for a position without a stage.
using StageLengthLookup = std::function<QString(int country, int stage)>;

// A mileage as the panel shows it: "-- km" for exactly 0, else the pattern "#.#" (whole part
// without leading zeros, the locale's decimal separator, one rounded decimal left out when it is
// 0) and " km": 30.46 gives "30.5 km", 12 gives "12. km", 0.5 gives ".5 km".
QString mileageText(double kilometres, const QLocale& locale);

// The personal records panel: the session, practice and ideal bests of one configuration on one
// stage, and the driver's mileage. Every refresh recomputes everything from the database; views
// follow changed().
class RecordsPanel : public QObject
{
    Q_OBJECT

public:
    RecordsPanel(RecordsDatabase& database, StageLengthLookup stageLength, QLocale locale = QLocale());

    static QString placeholderTime() { return QStringLiteral("--:--.--"); }
    static QString placeholderKm() { return QStringLiteral("-- km"); }

    const RecordsPanelTexts& texts() const { return m_texts; }
    // The stage of the open rally or session whose records were last looked up (0: none yet).
    int recordsStageNo() const { return m_recordsStageNo; }

    // Refreshes the panel. Returns the driver key ("number - login") the records were read for,
    // which the caller keeps as the run's driver; nothing when the records are switched off or the
    // database file is missing (the driver key is then left as it was).
    std::optional<QString> ShowChronoRecords(const RecordsPanelInput& input);

signals:
    void changed();

private:
    std::optional<RecordsKey> recordsKey(const RecordsPanelInput& input, const QString& driver);
    QString mileage(const MileageQuery& query);
    double stageLength(const QString& stageKey) const;
    void setTexts(const RecordsPanelTexts& texts);

    RecordsDatabase& m_database;
    StageLengthLookup m_stageLength;
    QLocale m_locale;
    RecordsPanelTexts m_texts;
    int m_recordsStageNo = 0;
};

} // namespace pb
