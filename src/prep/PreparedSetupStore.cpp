/*
 * Reads and writes the prepared pack and mod as text keys in the settings store, turning store
 * failures into Status values.
 */
#include "prep/PreparedSetupStore.h"

#include "platform/SettingsStore.h"

namespace pb {

PreparedSetupStore::PreparedSetupStore(platform::SettingsStore& store) : m_store(store) {}

QString PreparedSetupStore::value(const char* key) const
{
    const auto stored = m_store.readValue(kPreparedSetupApplication, kPreparedSetupSection, key);
    // A missing key and a stored empty value both read as an empty QString.
    return stored ? QString::fromStdString(*stored) : QString();
}

Status PreparedSetupStore::setValue(const char* key, const QString& value)
{
    const platform::StoreStatus written =
        m_store.writeValue(kPreparedSetupApplication, kPreparedSetupSection, key, value.toStdString());
    if (!written) {
        return Status::failure(QString::fromStdString(written.message()));
    }
    return Status::success();
}

PreparedSetup PreparedSetupStore::setup() const
{
    return {value(kPreparedPackKey), value(kPreparedModeKey), value(kPreparedLetterKey)};
}

Status PreparedSetupStore::setSetup(const PreparedSetup& setup)
{
    Status first = setValue(kPreparedPackKey, setup.package);
    // Every key is written even after a failure; the first failure is kept, so later successes
    // never hide it.
    for (const auto& [key, text] :
         {std::pair{kPreparedModeKey, setup.mode}, std::pair{kPreparedLetterKey, setup.DataMod}}) {
        Status written = setValue(key, text);
        if (first.ok() && !written.ok()) {
            first = written;
        }
    }
    return first;
}

Status PreparedSetupStore::clearAll()
{
    Status first = clearSetup();
    // clearSetup runs first, then the three track and special keys are emptied with the same
    // first-failure rule.
    for (const char* key : {kPreparedTrackFolderKey, kPreparedTrackIdKey, kPreparedSpecialModKey}) {
        Status written = setValue(key, QString());
        if (first.ok() && !written.ok()) {
            first = written;
        }
    }
    return first;
}

QString modWord(const QString& modText)
{
    const qsizetype blank = modText.indexOf(QLatin1Char(' '));
    // Example: " Mod" gives an empty word, since its blank is at position 0.
    return blank < 0 ? modText : modText.left(blank);
}

} // namespace pb
