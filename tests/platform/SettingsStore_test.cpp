/*
 * Checks the settings store, which keeps values by application, section and key in an INI-style
 * file inside the folder named by PB_CONFIG_DIR. The fixture points that variable at a folder that
 * does not exist yet, so each test sees the store create it. A later test changes the variable
 * under a live store and the next write follows it, so the store resolves the folder per call. The
 * tests cover round trips, letter case, deletes, file and folder modes, failures and hand-edited
 * files.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/AwkwardSettings.h"

namespace {

using pb::platform::createSettingsStore;

// Points the store at a fresh folder below a temporary one (so the store must create it).
class SettingsStoreTest : public ::testing::Test
{
protected:
    // mkdtemp creates only the root, with mode 0700; the config folder two levels below is left
    // for the store to create.
    void SetUp() override
    {
        char pattern[] = "/tmp/pb-settings-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_folder = m_root + "/config/Pitboard2010";
        ::setenv("PB_CONFIG_DIR", m_folder.c_str(), 1);
    }

    // The variable is removed before the folder, so no later test can reach a path that is gone.
    void TearDown() override
    {
        ::unsetenv("PB_CONFIG_DIR");
        // The path is quoted for the shell; the mkdtemp pattern contains no quote that could break
        // it.
        const std::string command = "rm -rf '" + m_root + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Returns every name except "." and ".."; an empty list if the folder cannot be opened.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(m_folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    names.push_back(name);
                }
            }
            ::closedir(dir);
        }
        return names;
    }

    std::string m_root;
    std::string m_folder;
};

TEST_F(SettingsStoreTest, NamesAndValuesWithSyntaxCharactersRoundTrip)
{
    const auto& cases = pb::platform::fixtures::kAwkwardSettings;
    {
        // This store is destroyed at the end of the block, before the second one reads.
        auto store = createSettingsStore();
        for (const auto& c : cases) {
            const auto status = store->writeValue("Pitboard2010", c.section, c.key, c.value);
            ASSERT_TRUE(status.ok()) << status.message();
        }
    }
    auto store = createSettingsStore(); // a fresh object: everything comes from the file
    for (const auto& c : cases) {
        EXPECT_EQ(store->readValue("Pitboard2010", c.section, c.key), c.value) << c.section << " / " << c.key;
    }
}

TEST_F(SettingsStoreTest, LookupIgnoresLetterCaseAndMissingNamesGiveNothing)
{
    auto store = createSettingsStore();
    // Reading before any file exists gives nullopt, not an error.
    EXPECT_EQ(store->readValue("Pitboard2010", "LastProfil", "Profil"), std::nullopt); // no file yet
    ASSERT_TRUE(store->writeValue("Pitboard2010", "Bob Settings", "PauseMode", "500").ok());
    // Section and key differ from the first write only in letter case, so this replaces that
    // entry, and the read below gets 750.
    ASSERT_TRUE(store->writeValue("Pitboard2010", "BOB SETTINGS", "pausemode", "750").ok());

    EXPECT_EQ(store->readValue("pitboard2010", "bob settings", "PAUSEMODE"), "750");
    EXPECT_EQ(store->readValue("Pitboard2010", "Bob Settings", "Other"), std::nullopt);
    EXPECT_EQ(store->readValue("Pitboard2010", "Ann Settings", "PauseMode"), std::nullopt);
    // A different application name sees nothing of Pitboard2010's values.
    EXPECT_EQ(store->readValue("SaveClass10", "Bob Settings", "PauseMode"), std::nullopt);
}

TEST_F(SettingsStoreTest, ApplicationsAreKeptApartAndDeleteRemovesOnlyTheKey)
{
    auto store = createSettingsStore();
    ASSERT_TRUE(store->writeValue("Pitboard2010", "s", "a", "1").ok());
    ASSERT_TRUE(store->writeValue("Pitboard2010", "s", "b", "2").ok());
    ASSERT_TRUE(store->writeValue("SaveClass10", "s", "a", "other").ok());

    ASSERT_TRUE(store->deleteValue("Pitboard2010", "s", "a").ok());
    // Deleting a key that never existed, or from an application with no values at all, still
    // reports success.
    ASSERT_TRUE(store->deleteValue("Pitboard2010", "s", "never there").ok());
    ASSERT_TRUE(store->deleteValue("Nobody", "s", "a").ok());

    EXPECT_EQ(store->readValue("Pitboard2010", "s", "a"), std::nullopt);
    EXPECT_EQ(store->readValue("Pitboard2010", "s", "b"), "2");
    EXPECT_EQ(store->readValue("SaveClass10", "s", "a"), "other");
}

TEST_F(SettingsStoreTest, FolderAndFileAreOwnerOnlyAndNoTemporaryFileRemains)
{
    auto store = createSettingsStore();
    // Five writes in a row; if a write went through a temporary file that outlived it, extra
    // entries would show up below.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(
            store->writeValue("Pitboard2010", "guest Settings", "mdp", "secret" + std::to_string(i)).ok());
    }
    struct stat folder
    {
    };
    ASSERT_EQ(::stat(m_folder.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    const auto entries = folderEntries();
    // Exactly one entry: the settings file itself.
    ASSERT_EQ(entries.size(), 1u) << "a temporary file was left behind";
    struct stat file
    {
    };
    ASSERT_EQ(::stat((m_folder + "/" + entries[0]).c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, AnExistingFolderOthersMayEnterIsNarrowedToOwnerOnly)
{
    ASSERT_EQ(::mkdir((m_root + "/config").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(m_folder.c_str(), 0700), 0);
    // chmod after mkdir, because mkdir's mode is reduced by the umask and 0775 might not stick.
    ASSERT_EQ(::chmod(m_folder.c_str(), 0775), 0);
    auto store = createSettingsStore();
    ASSERT_TRUE(store->writeValue("Pitboard2010", "guest Settings", "mdp", "secret").ok());
    struct stat folder
    {
    };
    ASSERT_EQ(::stat(m_folder.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(SettingsStoreTest, WriteFailureIsReportedAndEmptyNamesAreRefused)
{
    auto store = createSettingsStore();
    // An empty section or key is refused before anything is written.
    EXPECT_FALSE(store->writeValue("Pitboard2010", "", "k", "v").ok());
    EXPECT_FALSE(store->writeValue("Pitboard2010", "s", "", "v").ok());

    // The configured folder is a plain file: nothing can be created in it.
    std::ofstream(m_root + "/blocker") << "x";
    ::setenv("PB_CONFIG_DIR", (m_root + "/blocker").c_str(), 1);
    // The store now resolves the folder to the plain file made above, so creating anything inside
    // it fails with a message.
    const auto status = store->writeValue("Pitboard2010", "s", "k", "v");
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.message().empty());
    // The read goes through the same blocked path and finds nothing.
    EXPECT_EQ(store->readValue("Pitboard2010", "s", "k"), std::nullopt);
}

TEST_F(SettingsStoreTest, HandEditedFileWithForeignLinesIsReadAndKeptUsable)
{
    ASSERT_EQ(::mkdir((m_root + "/config").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(m_folder.c_str(), 0700), 0);
    // CRLF line ends, a line before any section, a comment and a line with no '=' must all be
    // tolerated.
    std::ofstream(m_folder + "/pitboard2010.ini") << "stray line\r\n"
                                                     "[guest Settings]\r\n"
                                                     "; a comment\r\n"
                                                     "LiveSite=http://example.test/live/\r\n"
                                                     "garbage without equals\r\n"
                                                     "Language=FR\r\n"
                                                     "Language=DE\r\n";
    auto store = createSettingsStore();
    EXPECT_EQ(store->readValue("Pitboard2010", "guest Settings", "LiveSite"), "http://example.test/live/");
    // Two Language lines; the first one is read.
    EXPECT_EQ(store->readValue("Pitboard2010", "guest Settings", "Language"), "FR"); // the first one wins
    ASSERT_TRUE(store->writeValue("Pitboard2010", "guest Settings", "Language", "EN").ok());
    EXPECT_EQ(store->readValue("Pitboard2010", "guest Settings", "Language"), "EN");
    // Rewriting Language keeps the other entries of the hand-edited file readable.
    EXPECT_EQ(store->readValue("Pitboard2010", "guest Settings", "LiveSite"), "http://example.test/live/");
}

} // namespace
