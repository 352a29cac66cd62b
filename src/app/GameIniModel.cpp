/*
 * Edits the eight graphics values of a profile, stored in the section "<profile> INI". Proposals
 * come from the game's RichardBurnsRally.ini [Settings] keys, and both sets share the four
 * game-file slots. The constructor sets loaded values and applies the flag rule. The leave,
 * default and copy methods set pending values, and save writes the non-empty pending ones only
 * while ManageGameIni is 1.
 */
#include "app/GameIniModel.h"

#include "app/ProfileSettings.h"
#include "core/GamePath.h"
#include "core/Ini.h"
#include "core/PatternValidation.h"
#include "platform/SettingsStore.h"

namespace pb {
namespace {

// The game file's keys, by their place in GameIniModel::m_gameFile.
constexpr const char* kGameFileKeys[] = {"XRes", "YRes", "ParticleQuality", "RenderQuality"};

// Maps a first-set value and its second-set twin to the same slot. RenderQuality and
// RenderQuality2 leave the switch and give 3.
std::size_t gameFileIndex(GraphicsValue v)
{
    switch (v) {
    case GraphicsValue::XRes:
    case GraphicsValue::XRes2:
        return 0;
    case GraphicsValue::YRes:
    case GraphicsValue::YRes2:
        return 1;
    case GraphicsValue::ParticleQuality:
    case GraphicsValue::ParticleQuality2:
        return 2;
    case GraphicsValue::RenderQuality:
    case GraphicsValue::RenderQuality2:
        break;
    }
    return 3;
}

QString section(const ProfileSettings& settings)
{
    return settings.ProfileName + QStringLiteral(" INI");
}

} // namespace

const char* graphicsKey(GraphicsValue value)
{
    // Indexed by the enum's numeric value, so this order must stay that of GraphicsValue.
    static constexpr const char* kKeys[] = {"ParticleQuality",  "RenderQuality",  "XRes",  "YRes",
                                            "ParticleQuality2", "RenderQuality2", "XRes2", "YRes2"};
    return kKeys[static_cast<std::size_t>(value)];
}

QString graphicsDefault(GraphicsValue value)
{
    // Slots 2 and 3, the two qualities, both give "low".
    switch (gameFileIndex(value)) {
    case 0:
        return QStringLiteral("640");
    case 1:
        return QStringLiteral("480");
    default:
        return QStringLiteral("low");
    }
}

bool isResolution(GraphicsValue value)
{
    return gameFileIndex(value) < 2;
}

GraphicsValue secondSetOf(GraphicsValue first)
{
    // Example: XRes is 2, and 2 % 4 + 4 = 6, XRes2. A second-set value maps to itself: YRes2 is 7,
    // and 7 % 4 + 4 = 7.
    return static_cast<GraphicsValue>(static_cast<std::size_t>(first) % 4 + 4);
}

GameIniModel::GameIniModel(platform::SettingsStore& store, Prompter& prompter, ProfileSettings& settings,
                           QString invalidResolutionMessage)
    : m_store(store), m_prompter(prompter), m_settings(settings),
      m_invalidResolutionMessage(std::move(invalidResolutionMessage))
{
    const QString gameIni = gameFile(m_settings.GamePath, QStringLiteral("RichardBurnsRally.ini"));
    for (std::size_t i = 0; i < m_gameFile.size(); ++i) {
        m_gameFile[i] =
            ReadIniString(gameIni, QStringLiteral("Settings"), QString::fromLatin1(kGameFileKeys[i]));
    }
    const std::string storeSection = section(m_settings).toStdString();
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const auto v = static_cast<GraphicsValue>(i);
        const auto stored = m_store.readValue(kSettingsApplication, storeSection, graphicsKey(v));
        // A missing store entry takes the game file's proposal, which may itself be empty when the
        // file lacks the key.
        m_values[i].loaded = stored ? QString::fromStdString(*stored) : proposal(v);
    }
    // Stored flags may have night or BTB on without ManageGameIni; this turns them off from the
    // start.
    clearDependentOptions();
}

const QString& GameIniModel::proposal(GraphicsValue v) const
{
    return m_gameFile[gameFileIndex(v)];
}

bool GameIniModel::leaveResolution(GraphicsValue v, const QString& text)
{
    Value& value = at(v);
    const QString trimmed = text.trimmed();
    // The empty check is on the raw text; the pattern and the comparison use the trimmed text.
    if (text.isEmpty()) {
        value.pending.clear();
        return true;
    }
    if (!ValidatePattern(m_prompter, QStringLiteral("^[0-9.]*[0-9][0-9.]*$"), trimmed,
                         m_invalidResolutionMessage)) {
        return false;
    }
    // Example: loaded "1024" and text " 1024 " trims to "1024", so nothing is pending.
    value.pending = trimmed == value.loaded ? QString() : trimmed;
    return true;
}

void GameIniModel::leaveQuality(GraphicsValue v, const QString& text)
{
    Value& value = at(v);
    // No check here. An empty selection either equals an empty loaded value or leaves pending
    // empty, and save skips both.
    value.pending = text == value.loaded ? QString() : text;
}

QString GameIniModel::restoreDefault(GraphicsValue v)
{
    // Set even when it equals the loaded value, so save always writes it.
    at(v).pending = graphicsDefault(v);
    return at(v).pending;
}

void GameIniModel::copyFirstSet(const std::array<QString, 4>& firstSetTexts)
{
    // Listed in the texts' order (XRes, YRes, particle, render), not the enum's, so index i pairs
    // each text with its own second-set value.
    constexpr GraphicsValue kSecond[] = {GraphicsValue::XRes2, GraphicsValue::YRes2,
                                         GraphicsValue::ParticleQuality2, GraphicsValue::RenderQuality2};
    for (std::size_t i = 0; i < firstSetTexts.size(); ++i) {
        // Taken without the pattern check or the comparison with the loaded value.
        at(kSecond[i]).pending = firstSetTexts[i];
    }
}

void GameIniModel::setManageGameIni(bool on)
{
    // Turning it off also clears the night and BTB flags; turning it on restores neither.
    m_settings.ManageGameIni = on ? 1 : 0;
    clearDependentOptions();
}

void GameIniModel::setNightIni(bool on)
{
    // Set as given, without checking ManageGameIni; clearDependentOptions only acts when that flag
    // changes.
    m_settings.NightIni = on ? 1 : 0;
}

void GameIniModel::setBtbIni(bool on)
{
    m_settings.BtbIni = on ? 1 : 0;
}

void GameIniModel::clearDependentOptions()
{
    if (m_settings.ManageGameIni == 0) {
        m_settings.NightIni = 0;
        m_settings.BtbIni = 0;
    }
}

Status GameIniModel::save()
{
    // Any value other than 1, not only 0, stores nothing.
    if (m_settings.ManageGameIni != 1) {
        return Status::success();
    }
    const std::string storeSection = section(m_settings).toStdString();
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const QString& pending = m_values[i].pending;
        if (pending.isEmpty()) {
            continue;
        }
        const char* key = graphicsKey(static_cast<GraphicsValue>(i));
        const auto written =
            m_store.writeValue(kSettingsApplication, storeSection, key, pending.toStdString());
        // Stops at the first failed write; values earlier in the enum order are already stored.
        if (!written.ok()) {
            return Status::failure(
                QStringLiteral("Cannot save the graphics value %1: %2")
                    .arg(QString::fromLatin1(key), QString::fromStdString(written.message())));
        }
    }
    return Status::success();
}

} // namespace pb
