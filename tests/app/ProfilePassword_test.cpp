/*
 * Checks how ProfileSettings stores the password. SaveSettings enciphers it under keys that depend
 * on the account number and the login name, and LoadSettings deciphers it. Loading gives an empty
 * password when those stored values no longer match what was saved.
 */
#include "app/ProfileSettings.h"

#include <gtest/gtest.h>

#include "fakes/FakeSettingsStore.h"

namespace {

using pb::LoadSettings;
using pb::ProfileSettings;
using pb::SaveSettings;
using pb::testkit::FakeSettingsStore;

const std::string kApp = "Pitboard2010";

TEST(ProfilePassword, AccountNumberBecomesAnUpperCaseHexadecimalKey)
{
    // The number is read as a decimal integer and written in upper-case hexadecimal without
    // padding, so 123 gives 7B and -1 gives FFFFFFFF, its 32-bit two's-complement form. Text that
    // is not a whole number gives no key.
    EXPECT_EQ(pb::accountNumberKey(QStringLiteral("123")), QByteArray("7B"));
    EXPECT_EQ(pb::accountNumberKey(QStringLiteral("0")), QByteArray("0"));
    EXPECT_EQ(pb::accountNumberKey(QStringLiteral("-1")), QByteArray("FFFFFFFF"));
    EXPECT_EQ(pb::accountNumberKey(QStringLiteral("12a")), std::nullopt);
    EXPECT_EQ(pb::accountNumberKey(QString()), std::nullopt);
}

TEST(ProfilePassword, SavedPasswordIsEncipheredAndLoadsBackInClear)
{
    FakeSettingsStore store;
    ProfileSettings saved;
    saved.LoginName = QStringLiteral("bob");
    saved.AccountNumber = QStringLiteral("123");
    saved.Password = QStringLiteral("s\u00e9cret pass");
    ASSERT_TRUE(SaveSettings(store, saved).ok());

    const auto mdp = store.get(kApp, "bob Settings", "mdp");
    ASSERT_TRUE(mdp.has_value());
    EXPECT_FALSE(mdp->empty());
    // "cret" is part of the clear password, so finding it would mean plain text reached the store.
    EXPECT_EQ(mdp->find("cret"), std::string::npos) << "the password must not be stored in clear";

    ProfileSettings loaded;
    loaded.LoginName = QStringLiteral("bob");
    LoadSettings(store, loaded, QStringLiteral("/g"));
    EXPECT_EQ(loaded.Password, saved.Password);
}

TEST(ProfilePassword, PasswordThatNoLongerFitsItsKeysLoadsEmpty)
{
    struct Case
    {
        const char* name;
        const char* numero; // what the store says at load
        const char* pseudo;
    };
    const Case cases[] = {
        {"account number changed by hand", "124", "bob"},
        {"account number not a number", "12x", "bob"},
        {"login name changed by hand", "123", "bobby"},
    };
    for (const auto& c : cases) {
        FakeSettingsStore store;
        ProfileSettings saved;
        saved.LoginName = QStringLiteral("bob");
        saved.AccountNumber = QStringLiteral("123");
        saved.Password = QStringLiteral("hunter2");
        ASSERT_TRUE(SaveSettings(store, saved).ok());
        const auto cipher = store.get(kApp, "bob Settings", "mdp");
        // Overwriting Numero and Pseudo after saving stands for an edit by hand between save and
        // load.
        store.set(kApp, "bob Settings", "Numero", c.numero);
        store.set(kApp, "bob Settings", "Pseudo", c.pseudo);

        ProfileSettings loaded;
        loaded.LoginName = QStringLiteral("bob");
        LoadSettings(store, loaded, QStringLiteral("/g"));
        EXPECT_EQ(loaded.Password, "") << c.name;
        // Neither the clear password nor the stored cipher text reaches the loaded profile.
        EXPECT_NE(loaded.Password.toStdString(), cipher.value_or("")) << c.name;
    }
}

TEST(ProfilePassword, EmptyPasswordIsStoredEncipheredAndAnUnkeyablePasswordNotAtAll)
{
    FakeSettingsStore store;
    ProfileSettings guest;
    ASSERT_TRUE(SaveSettings(store, guest).ok());
    // A default profile saves as guest, and even its empty password is written enciphered, so the
    // stored text is not empty.
    EXPECT_FALSE(store.get(kApp, "guest Settings", "mdp").value_or("").empty());

    ProfileSettings odd;
    odd.LoginName = QStringLiteral("odd");
    odd.AccountNumber = QStringLiteral("not a number");
    odd.Password = QStringLiteral("hunter2");
    ASSERT_TRUE(SaveSettings(store, odd).ok());
    // An account number that gives no key stores an empty string under mdp rather than skipping
    // the key.
    EXPECT_EQ(store.get(kApp, "odd Settings", "mdp"), "");
}

} // namespace
