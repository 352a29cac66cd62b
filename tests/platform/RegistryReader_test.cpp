/*
 * Checks the registry reader against a Wine system.reg text file. Each test writes a temporary
 * file through RegFile, builds a reader on its path with createRegistryReader and asks
 * readMachineString for a key path and value name. The tests cover escapes, letter case, duplicate
 * names, values that are not text, the Wow6432Node view of a 64-bit prefix, a file changed under a
 * live reader, and a missing file. They are built only outside Windows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/RegistryReader.h"

using pb::platform::createRegistryReader;

namespace {

// A temporary system.reg with the given text.
class RegFile
{
public:
    explicit RegFile(const std::string& text)
    {
        // The gtest random seed and this object's address both go into the name, so two RegFile
        // objects alive at once never share a path.
        m_path = (std::filesystem::temp_directory_path() /
                  ("pb-system-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".reg"))
                     .string();
        // Writing in the constructor means the file exists before any reader is created on its
        // path.
        write(text);
    }
    ~RegFile() { std::filesystem::remove(m_path); }
    // Truncates, so each call replaces the whole text; a test calls it again to change the file
    // under a reader that already exists.
    void write(const std::string& text)
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Single backslashes, as callers pass the path; inside the file the same key is written with
// doubled backslashes, the registry's escaped form.
const char* const kPacks = "Software\\SCi Games\\Richard Burns Rally\\Eyoda7698\\Packs";

} // namespace

#ifndef _WIN32
TEST(WineRegistryReader, ReadsTextValuesWithTheirEscapes)
{
    // A 32-bit prefix: keys as written, escapes in names and texts, values of other types.
    RegFile reg("WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n"
                "[Software\\\\SCi Games\\\\Richard Burns Rally\\\\Eyoda7698\\\\Packs] 1262347200\n"
                "#time=1ca8ad8e5b0c000\n"
                "\"PackA\"=\"2.1\"\n"
                "\"PackA\"=\"9.9\"\n"
                "\"Pack \\\"Q\\\"\"=\"a\\\\b\\tc\"\n"
                "\"Wide\"=\"caf\\x00e9 \\x20ac\"\n"
                "\"Count\"=dword:00000003\n"
                "\"Expand\"=str(2):\"%TEMP%\"\n"
                "\"Bin\"=hex:01,02,\\\n  03,04\n"
                "@=\"default\"\n"
                "\n[Software\\\\Other] 1\n\"PackB\"=\"1\"\n");
    auto reader = createRegistryReader(reg.path());
    // "PackA" appears twice under the key, and the first line wins.
    EXPECT_EQ(reader->readMachineString(kPacks, "PackA"), "2.1"); // the first of duplicates
    EXPECT_EQ(
        reader->readMachineString("software\\sci games\\richard burns rally\\eyoda7698\\packs", "packa"),
        "2.1");
    EXPECT_EQ(reader->readMachineString(kPacks, "Pack \"Q\""), "a\\b\tc");
    EXPECT_EQ(reader->readMachineString(kPacks, "Wide"), "caf\xC3\xA9 \xE2\x82\xAC");
    // An empty value name reads the line written as "@", the key's default value.
    EXPECT_EQ(reader->readMachineString(kPacks, ""), "default");
    // dword, str(2) and hex values are not plain text, and PackB sits under another key, so each
    // of these reads as nothing.
    for (const char* notText : {"Count", "Expand", "Bin", "PackB", "Missing"}) {
        EXPECT_FALSE(reader->readMachineString(kPacks, notText).has_value()) << notText;
    }
    EXPECT_FALSE(reader->readMachineString("Software\\Missing", "PackA").has_value());

    // The file is read again once it changes.
    reg.write(
        "WINE REGISTRY Version 2\n[Software\\\\SCi Games\\\\Richard Burns Rally\\\\Eyoda7698\\\\Packs] 2\n"
        "\"PackA\"=\"3.0\"\n");
    // The same reader object sees the new text, with no new createRegistryReader call.
    EXPECT_EQ(reader->readMachineString(kPacks, "PackA"), "3.0");
}

TEST(WineRegistryReader, SixtyFourBitPrefixKeepsTheThirtyTwoBitViewApart)
{
    RegFile reg(
        "WINE REGISTRY Version 2\n#arch=win64\n"
        "[Software\\\\SCi Games\\\\Richard Burns Rally\\\\Eyoda7698\\\\Packs] 1\n\"PackA\"=\"64-bit\"\n"
        "[Software\\\\Wow6432Node\\\\SCi Games\\\\Richard Burns Rally\\\\Eyoda7698\\\\Packs] 1\n"
        "\"PackA\"=\"2.0\"\n");
    auto reader = createRegistryReader(reg.path());
    // With #arch=win64 the plain key holds "64-bit" but the Wow6432Node copy is returned.
    EXPECT_EQ(reader->readMachineString(kPacks, "PackA"), "2.0");
}

TEST(WineRegistryReader, MissingFileReadsNothing)
{
    auto reader = createRegistryReader("/nonexistent/system.reg");
    EXPECT_FALSE(reader->readMachineString(kPacks, "PackA").has_value());
    // An empty path behaves like a missing file.
    EXPECT_FALSE(createRegistryReader("")->readMachineString(kPacks, "PackA").has_value());
}
#endif
