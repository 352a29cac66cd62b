/*
 * Checks LoadSettings and SaveSettings of ProfileSettings against a fake store, along with the
 * text conversions behind them. Loading reads the "<login> Settings" section, and uses the profile
 * named in LastProfil when no login name is known. It converts each text, clamps some ranges and
 * falls back to defaults, writes nothing, and reports a first start through a callback. Saving
 * writes the keys in a fixed order, writes window geometry only from a normal window, and reports
 * a failing store in its status. Numbers are written with a point and the fewest digits, so save,
 * load and save again repeats the same text.
 */
#include "app/ProfileSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/FakeSettingsStore.h"

namespace {

using pb::ChoiceState;
using pb::LoadSettings;
using pb::ProfileSettings;
using pb::SaveSettings;
using pb::testkit::FakeSettingsStore;

const std::string kApp = "Pitboard2010";
const QString kProgramFolder = QStringLiteral("/opt/rbr");

// Reads one key of the program's settings, or nothing when it was never written.
std::optional<std::string> stored(FakeSettingsStore& store, const std::string& section,
                                  const std::string& key)
{
    return store.get(kApp, section, key);
}

TEST(ProfileSettingsLoad, EmptyStoreGivesTheGuestProfileWithEveryDefault)
{
    FakeSettingsStore store;
    ProfileSettings s;
    int firstStarts = 0;
    // The callback counts first starts; with nothing stored it runs once.
    LoadSettings(store, s, kProgramFolder, [&] { ++firstStarts; });

    EXPECT_EQ(s.LoginName, "guest");
    EXPECT_EQ(s.ProfileName, "guest");
    EXPECT_EQ(s.AccountNumber, "0");
    EXPECT_EQ(s.Password, "");
    // Window geometry defaults are in twips: 100 from the top left, 13000 by 9000.
    EXPECT_EQ(s.WindowTop, 100.0f);
    EXPECT_EQ(s.WindowLeft, 100.0f);
    EXPECT_EQ(s.WindowWidth, 13000.0f);
    EXPECT_EQ(s.WindowHeight, 9000.0f);
    EXPECT_EQ(s.Language, "EN");
    EXPECT_EQ(s.Transmission, 1);
    EXPECT_EQ(s.ShowSplits, 1);
    EXPECT_EQ(s.CloseMode, 0);
    EXPECT_EQ(s.PauseMode, 1000);
    EXPECT_EQ(s.LoadingMode, 2);
    EXPECT_EQ(s.PlaySound, 1);
    EXPECT_EQ(s.GmtOffset, "+1");
    EXPECT_TRUE(s.FirstStart);
    EXPECT_EQ(s.AutoTyres, 1);
    EXPECT_EQ(s.OnlineDelay, 5.0f);
    EXPECT_EQ(s.EnableShowName, 1);
    EXPECT_EQ(s.LiveSite, "");
    // With no stored game folder, the program folder passed in is used, and both executables are
    // expected inside it.
    EXPECT_EQ(s.GamePath, kProgramFolder);
    EXPECT_EQ(s.GameExePath, "/opt/rbr/RichardBurnsRally_SSE.exe");
    EXPECT_EQ(s.RbrDllExePath, "/opt/rbr/RBRdll.exe");
    EXPECT_EQ(firstStarts, 1);
    EXPECT_TRUE(store.writes().empty()) << "loading must not write";
}

TEST(ProfileSettingsLoad, LastProfileIsUsedOnlyWhenNoLoginNameIsKnown)
{
    FakeSettingsStore store;
    // LastProfil names bob, so a load with no login name reads bob's section.
    store.set(kApp, "LastProfil", "Profil", "bob");
    store.set(kApp, "bob Settings", "Pseudo", "bob");
    store.set(kApp, "bob Settings", "Language", "FR");
    store.set(kApp, "ann Settings", "Pseudo", "ann");
    store.set(kApp, "ann Settings", "Language", "DE");
    store.set(kApp, "ann Settings", "FirstStart", "0");

    ProfileSettings s;
    LoadSettings(store, s, kProgramFolder);
    EXPECT_EQ(s.ProfileName, "bob");
    EXPECT_EQ(s.Language, "FR");

    // The second load of a start is for whoever has just logged in.
    s.LoginName = QStringLiteral("ann");
    int firstStarts = 0;
    // A login name is now set, so LastProfil is ignored, and ann's FirstStart of 0 keeps the
    // callback from running.
    LoadSettings(store, s, kProgramFolder, [&] { ++firstStarts; });
    EXPECT_EQ(s.ProfileName, "ann");
    EXPECT_EQ(s.Language, "DE");
    EXPECT_EQ(firstStarts, 0);
    EXPECT_EQ(s.GamePath, kProgramFolder) << "a game folder already set is kept";
}

// One stored text and what it must load as. The profile loaded just before holds `previous`, so
// a value that does not convert is seen to take the default, not the last profile's value.
struct LoadCase
{
    const char* key;
    const char* text;
    double expected;
    // Reads the field under test from the loaded profile as a double, so one table covers ints,
    // floats, flags and choice indexes.
    std::function<double(const ProfileSettings&)> field;
};

// The loaded value of a member, as a number (a flag reads as 0 or 1).
template <typename T> std::function<double(const ProfileSettings&)> member(T ProfileSettings::*field)
{
    // Capturing the pointer to member lets each row name its field; a bool converts to 0 or 1.
    return [field](const ProfileSettings& s) { return static_cast<double>(s.*field); };
}
template <typename T> std::function<double(const ProfileSettings&)> choice(T ChoiceState::*field)
{
    // The same reader for the fields nested in ChoiceState.
    return [field](const ProfileSettings& s) { return static_cast<double>(s.Choice.*field); };
}

TEST(ProfileSettingsLoad, StoredValuesAreConvertedClampedOrReplacedByTheDefault)
{
    // Clamping differs from a fallback: CloseMode outside 0 to 2 becomes 1, PauseMode outside 250
    // to 2000 becomes 1000, and positions below 0 become 0, while Width has no lower bound.
    // Decimal text rounds half to even for whole fields, 2.5 to 2 and 3.5 to 4. Text that does not
    // convert, or that overflows the field's type (40000 for a 16-bit field, 256 or -1 for a
    // byte), takes the default.
    const std::vector<LoadCase> cases = {
        // clamps
        {"CloseMode", "3", 1, member(&ProfileSettings::CloseMode)},
        {"CloseMode", "-1", 1, member(&ProfileSettings::CloseMode)},
        {"CloseMode", "2", 2, member(&ProfileSettings::CloseMode)},
        {"PauseMode", "249", 1000, member(&ProfileSettings::PauseMode)},
        {"PauseMode", "2001", 1000, member(&ProfileSettings::PauseMode)},
        {"PauseMode", "250", 250, member(&ProfileSettings::PauseMode)},
        {"PauseMode", "2000", 2000, member(&ProfileSettings::PauseMode)},
        {"Top", "-200", 0, member(&ProfileSettings::WindowTop)},
        {"Left", "-0.5", 0, member(&ProfileSettings::WindowLeft)},
        {"Width", "50", 50, member(&ProfileSettings::WindowWidth)}, // no lower bound
        // decimals with either separator
        {"OnlineDelay", "2.5", 2.5, member(&ProfileSettings::OnlineDelay)},
        {"OnlineDelay", "2,5", 2.5, member(&ProfileSettings::OnlineDelay)},
        {"ManualRatio", " 0,125 ", 0.125, member(&ProfileSettings::ManualRatio)},
        {"Top", "1E3", 1000, member(&ProfileSettings::WindowTop)},
        // whole numbers from decimals round half to even
        {"Country", "2.5", 2, choice(&ChoiceState::CountryIndex)},
        {"Country", "3,5", 4, choice(&ChoiceState::CountryIndex)},
        // values that do not convert take the default
        {"Country", "abc", 0, choice(&ChoiceState::CountryIndex)},
        {"Country", "", 0, choice(&ChoiceState::CountryIndex)},
        {"Country", "12abc", 0, choice(&ChoiceState::CountryIndex)},
        {"Country", "1.2.3", 0, choice(&ChoiceState::CountryIndex)},
        {"Country", "2147483648", 0, choice(&ChoiceState::CountryIndex)},
        {"Weather", "40000", 0, choice(&ChoiceState::WeatherIndex)}, // beyond 16 bits
        {"PlaySound", "256", 1, member(&ProfileSettings::PlaySound)},
        {"PlaySound", "-1", 1, member(&ProfileSettings::PlaySound)},
        {"Split", "maybe", 1, member(&ProfileSettings::ShowSplits)},
        {"OnlineDelay", "1e39", 5, member(&ProfileSettings::OnlineDelay)}, // beyond a single
        {"PauseMode", "fast", 1000, member(&ProfileSettings::PauseMode)},
        // booleans as words or numbers
        {"FirstStart", "0", 0, member(&ProfileSettings::FirstStart)},
        {"FirstStart", "False", 0, member(&ProfileSettings::FirstStart)},
        {"FirstStart", "true", 1, member(&ProfileSettings::FirstStart)},
        {"FirstStart", "-1", 1, member(&ProfileSettings::FirstStart)},
        {"FirstStart", "yes", 1, member(&ProfileSettings::FirstStart)},
    };
    for (const auto& c : cases) {
        FakeSettingsStore store;
        // The profile before holds different, valid values for every key of the table.
        for (const char* key : {"CloseMode", "Country", "Weather", "PlaySound", "Split", "OnlineDelay",
                                "ManualRatio", "Top", "Left", "Width"}) {
            store.set(kApp, "prev Settings", key, "2");
        }
        store.set(kApp, "prev Settings", "PauseMode", "1500");
        store.set(kApp, "prev Settings", "FirstStart", "0");
        store.set(kApp, "bob Settings", "Pseudo", "bob");
        store.set(kApp, "bob Settings", c.key, c.text);

        // Loading prev into the same object first means a value that fell back to the default is
        // seen to differ from prev's 2, 1500 or 0.
        ProfileSettings s;
        s.LoginName = QStringLiteral("prev");
        LoadSettings(store, s, kProgramFolder);
        s.LoginName = QStringLiteral("bob");
        // This second load must set every field, either from bob's text or from the default.
        LoadSettings(store, s, kProgramFolder);
        EXPECT_DOUBLE_EQ(c.field(s), c.expected) << c.key << " = \"" << c.text << "\"";
    }
}

TEST(ProfileSettingsSave, WindowGeometryIsWrittenOnlyFromANormalWindow)
{
    struct Case
    {
        const char* name;
        std::optional<pb::WindowPlacement> window;
        const char* screen; // nullptr: not written
        bool geometry;
    };
    // State 0 is a normal window, 1 minimised and 2 maximised. Only state 0 writes Left, Top,
    // Width and Height, while Screen records the state whenever a window is given.
    const std::vector<Case> cases = {
        {"normal", pb::WindowPlacement{0, 120.5f, 60, 14000, 9500}, "0", true},
        {"maximised", pb::WindowPlacement{2, 0, 0, 20000, 15000}, "2", false},
        {"minimised", pb::WindowPlacement{1, -32000, -32000, 2000, 500}, "1", false},
        {"without window", std::nullopt, nullptr, false},
    };
    for (const auto& c : cases) {
        FakeSettingsStore store;
        // Every key starts as "earlier", so an unwritten key shows by keeping its old text.
        for (const char* key : {"Top", "Left", "Width", "Height", "Screen"}) {
            store.set(kApp, "bob Settings", key, "earlier");
        }
        ProfileSettings s;
        s.LoginName = QStringLiteral("bob");
        ASSERT_TRUE(SaveSettings(store, s, c.window).ok()) << c.name;

        EXPECT_EQ(stored(store, "bob Settings", "Screen"),
                  c.screen ? std::optional<std::string>(c.screen) : std::optional<std::string>("earlier"))
            << c.name;
        if (c.geometry) {
            // Left keeps its fraction, 120.5, while whole floats are written without one.
            EXPECT_EQ(stored(store, "bob Settings", "Left"), "120.5") << c.name;
            EXPECT_EQ(stored(store, "bob Settings", "Top"), "60") << c.name;
            EXPECT_EQ(stored(store, "bob Settings", "Width"), "14000") << c.name;
            EXPECT_EQ(stored(store, "bob Settings", "Height"), "9500") << c.name;
        } else {
            for (const char* key : {"Top", "Left", "Width", "Height"}) {
                EXPECT_EQ(stored(store, "bob Settings", key), "earlier") << c.name << " " << key;
            }
        }
    }
}

TEST(ProfileSettingsSave, EmptyLoginNameSavesTheGuestProfileAndTheLastProfile)
{
    FakeSettingsStore store;
    ProfileSettings s;
    s.LiveSite = QStringLiteral("http://by-hand.test/");
    // SaveSettings changes the profile it is given: an empty login name becomes guest in the
    // object as well as in the store.
    ASSERT_TRUE(SaveSettings(store, s).ok());

    EXPECT_EQ(s.LoginName, "guest");
    EXPECT_EQ(s.ProfileName, "guest");
    EXPECT_EQ(stored(store, "guest Settings", "Pseudo"), "guest");
    EXPECT_EQ(stored(store, "guest Settings", "Numero"), "0");
    EXPECT_EQ(stored(store, "guest Settings", "FirstStart"), "0");
    EXPECT_EQ(stored(store, "LastProfil", "Profil"), "guest");
    EXPECT_EQ(stored(store, "guest Settings", "LiveSite"), std::nullopt) << "LiveSite is never written";
    // The write order is fixed, with Numero first and the LastProfil entry last.
    EXPECT_EQ(store.writes().back().section, "LastProfil");
    EXPECT_EQ(store.writes().front().key, "Numero");
}

TEST(ProfileSettingsSave, EverySavedValueLoadsBackUnchanged)
{
    ProfileSettings a;
    // Spaces, brackets and a slash in the login name end up in the section name and must survive
    // the round trip.
    a.LoginName = QStringLiteral("Jean [FR] / team");
    a.AccountNumber = QStringLiteral("4711");
    a.Choice.CountryIndex = 3;
    a.Choice.StageIndex = 11;
    a.Choice.WeatherIndex = 2;
    a.Choice.CarSlot = 7;
    a.Choice.ModIndex = 1;
    a.Choice.PackIndex = 4;
    a.Choice.DamageIndex = 2;
    a.Language = QStringLiteral("FR");
    a.Transmission = 0;
    a.ProfileBypass = 1;
    a.ProfileSlot = 5;
    a.Choice.StageID = 71;
    a.ShowSplits = 0;
    a.CloseMode = 2;
    a.PauseMode = 500;
    a.LoadingMode = 4;
    a.PlaySound = 0;
    a.GmtOffset = QStringLiteral("-3");
    a.AutoTyres = 0;
    a.OnlineTimes = 1;
    a.OptionOnlineTimes = 2;
    a.OnlineDelay = 2.75f;
    a.UseChronoManager = 1;
    a.ViewChronoManager = 1;
    a.EnableShowName = 0;
    a.Ratio = 1;
    a.ManualRatio = 1.3333334f;
    a.CompareDriverNumber = 123456;
    a.NightIni = 1;
    a.BtbIni = 1;
    a.ManageGameIni = 1;
    a.SoundFile = QStringLiteral("C:\\Sounds\\bip.wav");
    a.GamePath = QStringLiteral("/games/rbr");

    FakeSettingsStore first;
    // A width of 12345.5 checks that a fractional twip value is written and read back exactly.
    ASSERT_TRUE(SaveSettings(first, a, pb::WindowPlacement{0, 10, 20, 12345.5f, 8000}).ok());
    ProfileSettings b;
    LoadSettings(first, b, a.GamePath);
    FakeSettingsStore second;
    // The loaded geometry goes back in as a normal window, so Left, Top, Width and Height are
    // written again and compared too.
    ASSERT_TRUE(SaveSettings(second, b,
                             pb::WindowPlacement{0, b.WindowLeft, b.WindowTop, b.WindowWidth, b.WindowHeight})
                    .ok());

    // The same count and order of writes, with equal text for each key, shows that nothing was
    // lost or reformatted between save and load.
    ASSERT_EQ(first.writes().size(), second.writes().size());
    for (std::size_t i = 0; i < first.writes().size(); ++i) {
        const auto& w1 = first.writes()[i];
        const auto& w2 = second.writes()[i];
        EXPECT_EQ(w1.section, w2.section);
        EXPECT_EQ(w1.key, w2.key);
        if (w1.key != "mdp") { // salted: differs on every save
            EXPECT_EQ(w1.value, w2.value) << w1.key;
        }
    }
    // No login name was set, so the load took the profile from LastProfil; FirstStart is false
    // because the save wrote it as 0.
    EXPECT_EQ(b.ProfileName, a.LoginName);
    EXPECT_FALSE(b.FirstStart);
}

TEST(ProfileSettingsSave, AFailingStoreIsReportedAfterEveryKeyWasTried)
{
    FakeSettingsStore store;
    store.failWrites(true);
    ProfileSettings s;
    const pb::Status status = SaveSettings(store, s);
    EXPECT_FALSE(status.ok());
    // The status names a key that failed, here Numero, the first one written.
    EXPECT_TRUE(status.message().contains("Numero")) << status.message().toStdString();
}

TEST(SettingConversions, NumbersAcceptEitherSeparatorAndRejectAnythingElse)
{
    struct Case
    {
        const char* text;
        std::optional<std::int32_t> whole;
    };
    // Rounding is half to even on both sides of zero: 0.5 gives 0, 1.5 gives 2 and -2.5 gives -2.
    // Outer spaces and a leading sign are accepted. A lone sign, a bare exponent, mixed
    // separators, inner spaces, hexadecimal and values below the 32-bit minimum are rejected.
    const std::vector<Case> cases = {
        {"42", 42},
        {" 42 ", 42},
        {"+7", 7},
        {"-15", -15},
        {"0.5", 0},
        {"1.5", 2},
        {"-2,5", -2},
        {".5", 0},
        {"1e3", 1000},
        {"", {}},
        {"-", {}},
        {"1e", {}},
        {"1,2.3", {}},
        {"12 3", {}},
        {"0x10", {}},
        {"abc", {}},
        {"2147483647", 2147483647},
        {"-2147483649", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pb::parseSettingInt32(QString::fromLatin1(c.text)), c.whole) << '"' << c.text << '"';
    }
    // The 16-bit and byte parsers apply their own type's range, -32768 to 32767 and 0 to 255.
    EXPECT_EQ(pb::parseSettingInt16(QStringLiteral("-32768")), std::int16_t(-32768));
    EXPECT_EQ(pb::parseSettingInt16(QStringLiteral("32768")), std::nullopt);
    EXPECT_EQ(pb::parseSettingByte(QStringLiteral("255")), std::uint8_t(255));
}

TEST(SettingConversions, DecimalsAreWrittenWithAPointAndTheFewestDigits)
{
    // Each float is written with the fewest digits that read back as the same value, eight for
    // 1.3333334, and parsing that text returns it exactly.
    const std::vector<std::pair<float, const char*>> cases = {
        {5.0f, "5"}, {13000.0f, "13000"}, {0.1f, "0.1"}, {-0.5f, "-0.5"}, {1.3333334f, "1.3333334"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(pb::formatSettingSingle(value), QString::fromLatin1(text));
        EXPECT_EQ(pb::parseSettingSingle(QString::fromLatin1(text)), value);
    }
}

} // namespace
