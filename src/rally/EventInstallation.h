#pragma once

#include <functional>

#include <QString>

#include "rally/SessionLists.h"

namespace pb {

namespace platform {
class RegistryReader;
}
class CarClassPicker;
class EntryControls;
class HttpTransfer;
class MessageTexts;
class Prompter;
class StageTable;
struct InstalledRally;
struct RallyConfig;

// What an installation works with besides the installed rally.
struct InstallationDeps
{
    HttpTransfer& transfer; // the list window's own
    const RallyConfig& config;
    Prompter& prompter;
    const MessageTexts& messages;
    const StageTable& stages;
    platform::RegistryReader& registry; // the installed pack versions
    QString gamePath;
    QString language; // "" for none: the car label of the France Cup comes from its file
    CarClassPicker& picker;
    EntryControls& window;
};

enum class InstallOutcome
{
    Installed,
    Cancelled, // the driver did not confirm: nothing was sent, nothing changed
    Refused,   // by the server, or by a missing or outdated pack
    Failed,    // an answer that could not be read
};

// Installs the rally or session the driver confirmed: registers the driver (with a car class
// where the rally asks for one), reads the itinerary, checks the stage and car packs it needs and
// writes it into the session record. The rally is open (RallyInProgress) only once every stage is
// stored; a refusal or a failure shows its message and leaves it closed.
class EventInstallation
{
public:
    EventInstallation(InstalledRally& rally, InstallationDeps deps);

    // An official rally: the commitment is confirmed first; Cancel changes nothing. `registering`
    // runs once the commitment and the car class are settled, as the registration goes out (the
    // list window shows its loading label from then on, not under the questions).
    InstallOutcome Installation(const ChosenEvent& chosen, const std::function<void()>& registering);
    // A public session whose password the list window has checked.
    InstallOutcome PublicInstallation(const ChosenEvent& chosen);

private:
    void takeRow(const ChosenEvent& chosen);
    bool askCarClass();
    InstallOutcome storeItinerary(const QString& answer, EventKind kind);
    bool packsInstalled(int country, int stage, const QString& pack);
    InstallOutcome refuse(const QString& text, const QString& title = {});
    InstallOutcome fail(EventKind kind);
    QString text(const char* id, const char* defaultText) const;

    InstalledRally& m_rally;
    InstallationDeps m_d;
};

} // namespace pb
