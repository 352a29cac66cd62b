/*
 * Checks the settings store and the registry reader against the live Windows registry. Settings go
 * under a per-user key named after the test's process id, which TearDown deletes, and each value
 * is checked twice: read back through a fresh store, and read raw as a REG_SZ with RegGetValueW.
 * The registry reader fixture writes the same key into both the 32-bit and 64-bit machine views
 * and deletes it from both at the end, so the test can show that only the 32-bit view's text
 * values are read.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "platform/AwkwardSettings.h"
#include "platform/RegistryReader.h"
#include "platform/win32/WideText.h"

namespace pb::platform {
namespace {

using win32::widen;

constexpr const wchar_t* kSettingsRoot = L"Software\\VB and VBA Program Settings\\";

// The value as the registry itself holds it, asked without the store: a REG_SZ, or nothing.
std::optional<std::wstring> registryText(HKEY root, const std::wstring& key, const std::wstring& name,
                                         DWORD view = 0)
{
    // The first call passes no buffer and only reports the size in bytes, terminating null
    // included; RRF_RT_REG_SZ makes a value of any other type fail, which gives nullopt.
    DWORD bytes = 0;
    if (::RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ | view, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Bytes become characters: a stored "2" takes 4 bytes, so 2 wide characters, the null among
    // them.
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ | view, nullptr, text.data(), &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The second call updates bytes to what it actually copied, and the trailing nulls it counts
    // are then dropped.
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') {
        text.pop_back();
    }
    return text;
}

// An application of its own for each test, removed from the registry at the end.
class SettingsStoreWin32Test : public ::testing::Test
{
protected:
    // Removes the application key with every section below it, so no test sees another's values; a
    // failed delete is ignored.
    void TearDown() override
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, (kSettingsRoot + widen(m_application)).c_str());
    }

    std::wstring keyOf(const std::string& section) const
    {
        return kSettingsRoot + widen(m_application) + L"\\" + widen(section);
    }

    // The process id keeps concurrent runs of the tests on separate keys.
    const std::string m_application = "Pitboard2010 test " + std::to_string(::GetCurrentProcessId());
};

TEST_F(SettingsStoreWin32Test, EveryValueTypeAndAwkwardNamesRoundTripWhereEarlierClientsKeptThem)
{
    // The texts the profile keeps for each type of setting, and names that hold syntax.
    std::vector<fixtures::AwkwardSetting> settings = {
        {"guest Settings", "Pseudo", "guest"},
        {"guest Settings", "Top", "-200"},
        {"guest Settings", "PauseMode", "1000"},
        {"guest Settings", "OnlineDelay", "2.5"},
        {"guest Settings", "FirstStart", "True"},
        {"guest Settings", "PlaySound", "255"},
        {"guest Settings", "mdp", std::string(700, 'Q') + "w+/="},
        {"guest Settings", "SoundFile",
         "C:\\Jeux\\Sons\\entr\xc3\xa9"
         "e.wav"},
        {"LastProfil", "Profil", "Zo\xc3\xab & Co"},
    };
    // The shared awkward names are added after the profile's own settings, so both sets round-trip
    // in one pass.
    settings.insert(settings.end(), fixtures::kAwkwardSettings.begin(), fixtures::kAwkwardSettings.end());
    {
        // This store goes out of scope before the reads, so a second store reads the values and
        // the check does not rest on the first one's state.
        auto store = createSettingsStore();
        for (const auto& s : settings) {
            const auto status = store->writeValue(m_application, s.section, s.key, s.value);
            ASSERT_TRUE(status.ok()) << s.section << " / " << s.key << ": " << status.message();
        }
    }
    auto store = createSettingsStore();
    for (const auto& s : settings) {
        SCOPED_TRACE(s.section + " / " + s.key);
        EXPECT_EQ(store->readValue(m_application, s.section, s.key), s.value);
        // Where earlier clients kept it, one text value per key, so their settings carry over.
        EXPECT_EQ(registryText(HKEY_CURRENT_USER, keyOf(s.section), widen(s.key)), widen(s.value));
    }
}

TEST_F(SettingsStoreWin32Test, NamesIgnoreLetterCaseAndDeleteRemovesOnlyTheKey)
{
    auto store = createSettingsStore();
    ASSERT_TRUE(store->writeValue(m_application, "Bob Settings", "PauseMode", "500").ok());
    // Differing only in case, this writes the same key and replaces 500.
    ASSERT_TRUE(store->writeValue(m_application, "BOB SETTINGS", "pausemode", "750").ok());
    ASSERT_TRUE(store->writeValue(m_application, "Bob Settings", "CloseMode", "2").ok());
    EXPECT_EQ(store->readValue(m_application, "bob settings", "PAUSEMODE"), "750");

    ASSERT_TRUE(store->deleteValue(m_application, "Bob Settings", "PauseMode").ok());
    // Deleting a key or a section that is not there still reports success.
    ASSERT_TRUE(store->deleteValue(m_application, "Bob Settings", "never there").ok());
    ASSERT_TRUE(store->deleteValue(m_application, "Nobody Settings", "PauseMode").ok());
    EXPECT_EQ(store->readValue(m_application, "Bob Settings", "PauseMode"), std::nullopt);
    EXPECT_EQ(store->readValue(m_application, "Bob Settings", "CloseMode"), "2");
    EXPECT_EQ(store->readValue(m_application, "Ann Settings", "CloseMode"), std::nullopt);
}

// The machine-wide values the packs' installers leave, in the 32-bit view of the registry.
class RegistryReaderWin32Test : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, widen(m_key).c_str(), view, 0);
        }
    }

    void put(REGSAM view, const std::string& name, DWORD type, const void* data, DWORD bytes)
    {
        HKEY key = nullptr;
        // The view flag picks which of the two machine views the key is created in.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, widen(m_key).c_str(), 0, nullptr, 0,
                                    KEY_SET_VALUE | view, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegSetValueExW(key, widen(name).c_str(), 0, type, static_cast<const BYTE*>(data), bytes),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }

    void putText(REGSAM view, const std::string& name, const std::wstring& text)
    {
        // The size counts the terminating null, as a REG_SZ is stored.
        put(view, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    const std::string m_key =
        "Software\\Pitboard2010 test " + std::to_string(::GetCurrentProcessId()) + " Packs";
};

TEST_F(RegistryReaderWin32Test, ReadsTextValuesOfThe32BitViewOnly)
{
    putText(KEY_WOW64_32KEY, "PackA", L"1.25");
    // The name is UTF-8 widened on the way in; the value comes back as UTF-8 on the read below.
    putText(KEY_WOW64_32KEY, "Pack \xc3\xa9t\xc3\xa9", L"v\x00e9 2");
    putText(KEY_WOW64_64KEY, "Only64", L"9");
    const DWORD number = 7;
    put(KEY_WOW64_32KEY, "Number", REG_DWORD, &number, sizeof number);

    const auto reader = createRegistryReader("");
    EXPECT_EQ(reader->readMachineString(m_key, "PackA"), "1.25");
    // A lower-case name finds the same value.
    EXPECT_EQ(reader->readMachineString(m_key, "packa"), "1.25");
    EXPECT_EQ(reader->readMachineString(m_key, "Pack \xc3\xa9t\xc3\xa9"), "v\xc3\xa9 2");
    // Only64 exists in the 64-bit view alone, and Number is a REG_DWORD, so neither counts as a
    // text value of the 32-bit view.
    EXPECT_EQ(reader->readMachineString(m_key, "Only64"), std::nullopt);
    EXPECT_EQ(reader->readMachineString(m_key, "Number"), std::nullopt);
    EXPECT_EQ(reader->readMachineString(m_key, "Missing"), std::nullopt);
    EXPECT_EQ(reader->readMachineString(m_key + "\\Nothing", "PackA"), std::nullopt);
}

} // namespace
} // namespace pb::platform
