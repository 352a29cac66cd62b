/*
 * Loads and saves a profile's settings in a settings-store section named after the login. Two key
 * tables drive this, each pairing a key with a pointer to its member in ProfileSettings or in its
 * ChoiceState. A std::variant of member pointers lets one generic lambda parse or format every
 * member by its type, through the parseAs and format overloads. Loading first reads the last
 * profile's name when no login is set, then reads each key with its text default, then clamps the
 * close and pause modes and derives the executable paths. Saving writes the login keys, the
 * window, the table keys and then the last profile's name, and reports the first write that
 * failed. The number parsers accept a sign, one "." or "," separator and an exponent, and reject
 * any trailing text.
 */
#include "app/ProfileSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

#include "core/GamePath.h"
#include "platform/SettingsStore.h"

namespace pb {
namespace {

using Member =
    std::variant<QString ProfileSettings::*, float ProfileSettings::*, std::int16_t ProfileSettings::*,
                 std::int32_t ProfileSettings::*, std::uint8_t ProfileSettings::*, bool ProfileSettings::*,
                 std::int16_t ChoiceState::*, std::int32_t ChoiceState::*>;

// The overloads choose the object by the member pointer's class: ChoiceState members are reached
// through settings.Choice.
template <typename T> T& field(ProfileSettings& settings, T ProfileSettings::*member)
{
    return settings.*member;
}
template <typename T> T& field(ProfileSettings& settings, T ChoiceState::*member)
{
    return settings.Choice.*member;
}

// When loading, fallback is parsed as the member's type. In the save table a non-null fallback is
// written as it stands, in place of the member.
struct KeySpec
{
    const char* key;
    Member member;
    const char* fallback; // the default, as the text it would be stored as
};

using P = ProfileSettings;
using C = ChoiceState;

// The keys in the order they are read. "mdp" is deciphered right after it is read; "GamePath" is
// never read.
const KeySpec kLoadOrder[] = {
    {"Numero", &P::AccountNumber, "0"},
    {"Pseudo", &P::LoginName, "guest"},
    {"mdp", &P::Password, ""},
    {"Top", &P::WindowTop, "100"},
    {"Left", &P::WindowLeft, "100"},
    {"Width", &P::WindowWidth, "13000"},
    {"Height", &P::WindowHeight, "9000"},
    {"Screen", &P::WindowScreen, "0"},
    {"Country", &C::CountryIndex, "0"},
    {"Stage", &C::StageIndex, "0"},
    {"Weather", &C::WeatherIndex, "0"},
    {"Car", &C::CarSlot, "0"},
    {"Mod", &C::ModIndex, "0"},
    {"Pack", &C::PackIndex, "0"},
    {"Damage", &C::DamageIndex, "0"},
    {"Language", &P::Language, "EN"},
    {"Trans", &P::Transmission, "1"},
    {"Pro", &P::ProfileBypass, "0"},
    {"ProID", &P::ProfileSlot, "0"},
    {"StageID", &C::StageID, "0"},
    {"Split", &P::ShowSplits, "1"},
    {"CloseMode", &P::CloseMode, "0"},
    {"PauseMode", &P::PauseMode, "1000"},
    {"LoadingMode", &P::LoadingMode, "2"},
    {"PlaySound", &P::PlaySound, "1"},
    {"GMT", &P::GmtOffset, "+1"},
    {"FirstStart", &P::FirstStart, "True"},
    {"AutoTyres", &P::AutoTyres, "1"},
    {"LiveSite", &P::LiveSite, ""},
    {"OnlineTimes", &P::OnlineTimes, "0"},
    {"OptionOnlineTimes", &P::OptionOnlineTimes, "0"},
    {"OnlineDelay", &P::OnlineDelay, "5"},
    {"UseChronoManager", &P::UseChronoManager, "0"},
    {"ViewChronoManager", &P::ViewChronoManager, "0"},
    {"EnableShowName", &P::EnableShowName, "1"},
    {"Ratio", &P::Ratio, "0"},
    {"ManualRatio", &P::ManualRatio, "0"},
    {"DriverNumber", &P::CompareDriverNumber, "0"},
    {"NightINI", &P::NightIni, "0"},
    {"BTBINI", &P::BtbIni, "0"},
    {"RichardBurnsRallyINI", &P::ManageGameIni, "0"},
    {"SoundFile", &P::SoundFile, ""},
};

// The keys written after the login keys and the window, in this order. "FirstStart" is always
// written as "0": a saved profile has had its first start. "LiveSite" is never written.
const KeySpec kSaveOrder[] = {
    {"Country", &C::CountryIndex, nullptr},
    {"Stage", &C::StageIndex, nullptr},
    {"Weather", &C::WeatherIndex, nullptr},
    {"Car", &C::CarSlot, nullptr},
    {"Damage", &C::DamageIndex, nullptr},
    {"Mod", &C::ModIndex, nullptr},
    {"Pack", &C::PackIndex, nullptr},
    {"Trans", &P::Transmission, nullptr},
    {"Split", &P::ShowSplits, nullptr},
    {"Pro", &P::ProfileBypass, nullptr},
    {"ProID", &P::ProfileSlot, nullptr},
    {"StageID", &C::StageID, nullptr},
    {"CloseMode", &P::CloseMode, nullptr},
    {"PauseMode", &P::PauseMode, nullptr},
    {"LoadingMode", &P::LoadingMode, nullptr},
    {"PlaySound", &P::PlaySound, nullptr},
    {"GMT", &P::GmtOffset, nullptr},
    {"FirstStart", &P::FirstStart, "0"},
    {"AutoTyres", &P::AutoTyres, nullptr},
    {"GamePath", &P::GamePath, nullptr},
    {"Language", &P::Language, nullptr},
    {"OnlineTimes", &P::OnlineTimes, nullptr},
    {"OptionOnlineTimes", &P::OptionOnlineTimes, nullptr},
    {"OnlineDelay", &P::OnlineDelay, nullptr},
    {"UseChronoManager", &P::UseChronoManager, nullptr},
    {"ViewChronoManager", &P::ViewChronoManager, nullptr},
    {"EnableShowName", &P::EnableShowName, nullptr},
    {"Ratio", &P::Ratio, nullptr},
    {"ManualRatio", &P::ManualRatio, nullptr},
    {"DriverNumber", &P::CompareDriverNumber, nullptr},
    {"NightINI", &P::NightIni, nullptr},
    {"BTBINI", &P::BtbIni, nullptr},
    {"RichardBurnsRallyINI", &P::ManageGameIni, nullptr},
    {"SoundFile", &P::SoundFile, nullptr},
};

// Each specialisation returns nullopt when the text does not convert. The QString one always
// succeeds, so a string member takes any stored text, the empty text included.
template <typename T> std::optional<T> parseAs(const QString& text);
template <> std::optional<QString> parseAs<QString>(const QString& text)
{
    return text;
}
template <> std::optional<float> parseAs<float>(const QString& text)
{
    return parseSettingSingle(text);
}
template <> std::optional<std::int16_t> parseAs<std::int16_t>(const QString& text)
{
    return parseSettingInt16(text);
}
template <> std::optional<std::int32_t> parseAs<std::int32_t>(const QString& text)
{
    return parseSettingInt32(text);
}
template <> std::optional<std::uint8_t> parseAs<std::uint8_t>(const QString& text)
{
    return parseSettingByte(text);
}
template <> std::optional<bool> parseAs<bool>(const QString& text)
{
    return parseSettingBool(text);
}

// Each format overload writes text that the matching parseAs reads back: numbers in decimal and
// bools as True or False.
QString format(const QString& value)
{
    return value;
}
QString format(float value)
{
    return formatSettingSingle(value);
}
QString format(std::int16_t value)
{
    return QString::number(value);
}
QString format(std::int32_t value)
{
    return QString::number(value);
}
QString format(std::uint8_t value)
{
    return QString::number(value);
}
QString format(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Returns nullopt when the store gives no value for the key; an empty stored value comes back as
// an empty QString instead.
std::optional<QString> readText(platform::SettingsStore& store, const QString& section, const char* key)
{
    const auto value = store.readValue(kSettingsApplication, section.toStdString(), key);
    if (!value) {
        return std::nullopt;
    }
    return QString::fromStdString(*value);
}

// Reads one key into its member: the stored value when it converts, the key's default otherwise.
void loadKey(platform::SettingsStore& store, const QString& section, const KeySpec& spec,
             ProfileSettings& settings)
{
    const std::optional<QString> stored = readText(store, section, spec.key);
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(field(settings, member))>;
            std::optional<T> value;
            if (stored) {
                value = parseAs<T>(*stored);
            }
            // A stored text that does not parse falls back to the default just as a missing key
            // does; for example, Top stored as "abc" loads as 100. Each default must parse as its
            // member's type, because the next line dereferences the optional.
            if (!value) {
                value = parseAs<T>(QString::fromLatin1(spec.fallback));
            }
            field(settings, member) = *value;
        },
        spec.member);
}

// Goes on writing after a failure so that every key is still attempted, but keeps only the first
// failure's message as the result.
class Writer
{
public:
    Writer(platform::SettingsStore& store, const QString& section)
        : m_store(store), m_section(section.toStdString())
    {}

    void write(const char* key, const QString& value)
    {
        const auto status = m_store.writeValue(kSettingsApplication, m_section, key, value.toStdString());
        if (!status.ok() && m_first.ok()) {
            m_first =
                Status::failure(QStringLiteral("Cannot save the setting %1: %2")
                                    .arg(QString::fromLatin1(key), QString::fromStdString(status.message())));
        }
    }

    // Lets the last write go to another section without losing a failure recorded earlier.
    void setSection(const QString& section) { m_section = section.toStdString(); }
    Status result() const { return m_first; }

private:
    platform::SettingsStore& m_store;
    std::string m_section;
    Status m_first = Status::success();
};

// The profile name always equals the login name. An empty login becomes guest for both, so load
// and save then use the section "guest Settings".
void settleProfileName(ProfileSettings& settings)
{
    settings.ProfileName = settings.LoginName;
    if (settings.ProfileName.isEmpty()) {
        settings.ProfileName = QStringLiteral("guest");
        settings.LoginName = QStringLiteral("guest");
    }
}

} // namespace

QString profileSettingsSection(const QString& profileName)
{
    return profileName + QStringLiteral(" Settings");
}

void LoadSettings(platform::SettingsStore& store, ProfileSettings& settings, const QString& programFolder,
                  const std::function<void()>& onFirstStart)
{
    // A login already in settings is kept. Only an empty one is replaced by the last saved
    // profile's name, or by guest when none is stored.
    if (settings.LoginName.isEmpty()) {
        settings.LoginName = readText(store, QString::fromLatin1(kLastProfileSection), "Profil")
                                 .value_or(QStringLiteral("guest"));
    }
    settleProfileName(settings);

    const QString section = profileSettingsSection(settings.ProfileName);
    // Order matters here. Numero and Pseudo are read before mdp because deciphering needs the
    // account number and login name just loaded.
    for (const KeySpec& spec : kLoadOrder) {
        loadKey(store, section, spec, settings);
        const QLatin1StringView key(spec.key);
        // An empty stored password stays empty. Otherwise it is deciphered, and an account number
        // that is not a number gives an empty password.
        if (key == QLatin1StringView("mdp") && !settings.Password.isEmpty()) {
            settings.Password =
                decipherProfilePassword(settings.Password, settings.LoginName, settings.AccountNumber);
        } else if (key == QLatin1StringView("Top")) {
            // Negative positions are raised to 0, so a window is never restored above or to the
            // left of the origin.
            settings.WindowTop = std::max(settings.WindowTop, 0.0f);
        } else if (key == QLatin1StringView("Left")) {
            settings.WindowLeft = std::max(settings.WindowLeft, 0.0f);
        }
    }
    // Values out of range are replaced by fixed values: CloseMode outside 0..2 becomes 1 (a
    // missing key gives 0), and PauseMode outside 250..2000 becomes 1000.
    if (settings.CloseMode < 0 || settings.CloseMode > 2) {
        settings.CloseMode = 1;
    }
    if (settings.PauseMode < 250 || settings.PauseMode > 2000) {
        settings.PauseMode = 1000;
    }
    // GamePath is never read from the store, so it stays the program folder unless the caller set
    // it before loading.
    if (settings.GamePath.isEmpty()) {
        settings.GamePath = programFolder;
    }
    settings.GameExePath = joinPath(settings.GamePath, QStringLiteral("RichardBurnsRally_SSE.exe"));
    settings.RbrDllExePath = joinPath(settings.GamePath, QStringLiteral("RBRdll.exe"));

    // The callback runs only after every key is loaded and the paths are set, and only when
    // FirstStart reads true. A missing key counts as a first start through its True default.
    if (settings.FirstStart && onFirstStart) {
        onFirstStart();
    }
}

Status SaveSettings(platform::SettingsStore& store, ProfileSettings& settings,
                    const std::optional<WindowPlacement>& window)
{
    // Recomputed here so that the section follows the current login, which may differ from the
    // login that was loaded.
    settleProfileName(settings);
    Writer writer(store, profileSettingsSection(settings.ProfileName));

    writer.write("Numero", settings.AccountNumber);
    writer.write("Pseudo", settings.LoginName);
    // A password that cannot be keyed (the account number is not a number) is not kept at all,
    // rather than kept under a key that no load can rebuild.
    writer.write("mdp", encipherProfilePassword(settings.Password, settings.LoginName, settings.AccountNumber)
                            .value_or(QString()));

    if (window) {
        // Only a normal window tells its normal geometry; otherwise the last one stays.
        if (window->state == 0) {
            writer.write("Width", formatSettingSingle(window->width));
            writer.write("Top", formatSettingSingle(window->top));
            writer.write("Left", formatSettingSingle(window->left));
            writer.write("Height", formatSettingSingle(window->height));
        }
        // Screen stores the window state itself and is written whatever the state is, while the
        // geometry above is written only for state 0.
        writer.write("Screen", QString::number(window->state));
    }

    for (const KeySpec& spec : kSaveOrder) {
        // In the save table a non-null fallback is the text to write, so FirstStart is always
        // saved as 0 whatever its member holds.
        if (spec.fallback != nullptr) {
            writer.write(spec.key, QString::fromLatin1(spec.fallback));
            continue;
        }
        // Each member is formatted by its type; for example, a float member holding 1.5 is written
        // as "1.5" and a bool as True or False.
        std::visit([&](auto member) { writer.write(spec.key, format(field(settings, member))); },
                   spec.member);
    }

    // Profil goes to the last-profile section, which the next load reads when no login is set.
    writer.setSection(QString::fromLatin1(kLastProfileSection));
    writer.write("Profil", settings.LoginName);
    // This is success only when every write succeeded; otherwise it is the first failure, which
    // names its key.
    return writer.result();
}

// Example: " -1,5e2 " becomes "-1.5e2" and parses to -150, while "12abc", ".e5", "1e" and "1.2.3"
// all give nullopt.
std::optional<double> parseSettingNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Sign, digits with at most one decimal separator ("." or ","), an optional exponent.
    std::string plain;
    qsizetype i = 0;
    // Past the end this returns a null QChar, which matches none of the tests, so the scan needs
    // no separate bounds checks.
    auto at = [&](qsizetype index) { return index < trimmed.size() ? trimmed.at(index) : QChar(); };
    if (at(i) == u'+' || at(i) == u'-') {
        plain += static_cast<char>(at(i++).unicode());
    }
    int digits = 0;
    bool separator = false;
    for (; i < trimmed.size(); ++i) {
        const QChar c = at(i);
        if (c >= u'0' && c <= u'9') {
            plain += static_cast<char>(c.unicode());
            ++digits;
        } else if ((c == u'.' || c == u',') && !separator) {
            plain += '.';
            separator = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (at(i) == u'e' || at(i) == u'E') {
        plain += 'e';
        ++i;
        if (at(i) == u'+' || at(i) == u'-') {
            plain += static_cast<char>(at(i++).unicode());
        }
        int exponentDigits = 0;
        for (; at(i) >= u'0' && at(i) <= u'9'; ++i) {
            plain += static_cast<char>(at(i).unicode());
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    // Any character left over, such as a letter or a second separator, makes the whole text
    // invalid.
    if (i != trimmed.size()) {
        return std::nullopt;
    }
    double value = 0;
    // from_chars does not accept a leading "+", so it is skipped here; a "-" stays. plain is never
    // empty here, because at least one digit was seen.
    const char* begin = plain.data() + (plain.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, plain.data() + plain.size(), value);
    // Values too large for a double fail here; for example, "1e400" gives a range error.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

namespace {

template <typename T> std::optional<T> wholeNumber(const QString& text)
{
    const auto number = parseSettingNumber(text);
    if (!number) {
        return std::nullopt;
    }
    // Example: "2.5" rounds to 2 and "3.5" to 4. "300" for a byte is outside 0..255 and gives
    // nullopt rather than wrapping.
    const double rounded = std::nearbyint(*number); // half to even in the default rounding mode
    if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max())) {
        return std::nullopt;
    }
    return static_cast<T>(rounded);
}

} // namespace

std::optional<std::int32_t> parseSettingInt32(const QString& text)
{
    return wholeNumber<std::int32_t>(text);
}

std::optional<std::int16_t> parseSettingInt16(const QString& text)
{
    return wholeNumber<std::int16_t>(text);
}

std::optional<std::uint8_t> parseSettingByte(const QString& text)
{
    return wholeNumber<std::uint8_t>(text);
}

std::optional<float> parseSettingSingle(const QString& text)
{
    const auto number = parseSettingNumber(text);
    // Magnitudes beyond float's range give nullopt rather than infinity. Smaller values are
    // narrowed to the nearest float.
    if (!number || std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(*number);
}

// True and False match in any case after trimming. Any other text must be a number, with nonzero
// meaning true, so "-1" and "0.5" are true and "0" is false.
std::optional<bool> parseSettingBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    const auto number = parseSettingNumber(trimmed);
    if (!number) {
        return std::nullopt;
    }
    return *number != 0.0;
}

QString formatSettingSingle(float value)
{
    char buffer[64];
    // to_chars writes the shortest text that reads back as the same float, for example 100.0f as
    // "100" and 0.1f as "0.1". Should it report an error, the text written is "0".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) {
        return QStringLiteral("0");
    }
    return QString::fromLatin1(buffer, end - buffer);
}

} // namespace pb
