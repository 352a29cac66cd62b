#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/Result.h"

namespace pb {

class StageTable;

// The two kinds of online event the driver can enter.
enum class EventKind
{
    Official, // a championship rally: official_session_active.asp, installation.asp
    Public,   // a public session: public_session_active.asp, public_installation.asp
};

// Rows a list window keeps; the answer's pieces from the 31st on are not read.
inline constexpr int MaxListRows = 30;
// Options the tarmac cup's dialog has.
inline constexpr int MaxTarmacOptions = 5;

// One listed rally or session: the seven fields of its row as the server sent them.
struct ListedEvent
{
    QStringList fields;
};

// A list answer read: the rows that make an entry, in order, or the server's word that this
// program version may no longer take part.
struct EventList
{
    bool noVersion = false;
    std::vector<ListedEvent> events;
};

// Reads the answer of official_session_active.asp or public_session_active.asp: rows ended by
// "|" (what follows the last one is not read), fields separated by "§", empty rows skipped, at
// most MaxListRows pieces read. An empty answer is an empty list. Fails when a row has fewer than
// 7 fields, when an official row's rally mode is no number, or when a non-empty answer lists no
// row at all.
Result<EventList> parseEventList(const QString& answer, EventKind kind);

// The list entry of a row: an official rally's mode prefix and its name with blanks, or a public
// session's name with blanks and its label in brackets. A session's password is never shown.
QString eventEntryText(const ListedEvent& event, EventKind kind);

// What the driver confirms: the row's values as the installation uses them.
struct ChosenEvent
{
    EventKind kind = EventKind::Official;
    QString rallyId;
    int stageCount = 0;
    int damageMode = 0;
    int rallyMod = 0;              // official rallies
    bool carChangeAllowed = false; // public sessions
};

// The values of a confirmed row. Fails when a number field is no number or the stage count is
// outside 1 to 15.
Result<ChosenEvent> chosenEventOf(const ListedEvent& event, EventKind kind);

// A public session's password as its row holds it, for the window's own compare ("" for none).
QString sessionPasswordOf(const ListedEvent& event);

// Which car-class dialog an official rally needs, by the answer of test_car_choice.asp.
enum class CarClassQuestion
{
    None,
    Classes,   // "1": WRC, PWRC / SWRC, JWRC
    TarmacCup, // "4": the options test_asphalte.asp names
    FranceCup, // "6": France Cup 1 to 3
};
CarClassQuestion carClassQuestionOf(const QString& answer);

// The tarmac cup's option texts: nothing when the answer holds no "|" (no dialog), the texts
// before the last "|" otherwise (an empty one disables its option). More than MaxTarmacOptions
// texts is a failure.
Result<std::optional<QStringList>> parseTarmacOptions(const QString& answer);

// The car of an itinerary stage that imposes no car: the driver drives his own choice.
inline constexpr int FreeCarChoice = -1;

// One stage of an installed itinerary.
struct ItineraryStage
{
    int country = 0;
    int stage = 0;
    int surface = 0;
    int weather = 0;
    QString startTime; // as the server sent it
    int servicePark = 0;
    int damage = 0;
    QString pack;                      // "" for a free choice
    int car = FreeCarChoice;           // a slot of the pack's car table; always free in a public session
    std::optional<std::int32_t> carId; // official rallies only
    int light = 0;
};

// The server's refusal of an official installation, when the answer is one.
enum class InstallRefusal
{
    AlreadyRegistered, // M28
    CarNotRegistered,  // M38
    Other,             // M29: an answer shorter than 5 characters
};
std::optional<InstallRefusal> installRefusalOf(const QString& answer);

// The row of stage `stage` (1-based) of an itinerary answer: an official answer starts with a
// header row, a public one does not. Nothing when the answer has no such row.
std::optional<QString> itineraryRowText(const QString& answer, EventKind kind, int stage);

// Reads one itinerary row (11 fields official, 9 public). Fails when a field is missing, when a
// number is no number or selects no entry of the list or table it is used for (the surface, the
// weather, the damage, the car slot or FreeCarChoice), when the country and stage name no stage of
// the stage table, and when the start time cannot be read as a date and time. A light other than
// night or dusk is read as daylight.
Result<ItineraryStage> parseItineraryRow(const QString& row, EventKind kind, const StageTable& stages);

} // namespace pb
