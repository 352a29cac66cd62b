/*
 * Checks that archive passwords pass through the settings store only in enciphered form. With
 * nothing stored, LoadArchivePasswords gives empty passwords. Stored text holds neither the clear
 * password nor a newline. Each kind (Package, Container, Btb) has its own key, so one kind's text
 * does not decipher as another. A value written in clear is refused with an error naming the
 * setting. The Btb password loads separately through LoadBtbPassword and leaves the package
 * passwords alone.
 */
#include <gtest/gtest.h>

#include "fakes/FakeSettingsStore.h"
#include "prep/ArchivePasswords.h"

using namespace pb;

TEST(ArchivePasswords, ComeFromTheSettingsEncipheredUnderTheirOwnKeys)
{
    testkit::FakeSettingsStore store;
    // Nothing stored: archives without a password.
    Result<ArchivePasswords> none = LoadArchivePasswords(store);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->package.isEmpty() && none->container.isEmpty());

    // The password holds a non-ASCII character, so the round trip covers more than plain ASCII.
    ASSERT_TRUE(StoreArchivePassword(store, ArchivePasswordKind::Package, QStringLiteral("inner §pw")).ok());
    ASSERT_TRUE(StoreArchivePassword(store, ArchivePasswordKind::Container, QStringLiteral("outer")).ok());
    const auto stored = store.readValue("Pitboard2010", "Program", "PackagePassword");
    ASSERT_TRUE(stored.has_value());
    // No fragment of the clear text and no line break may appear in the stored form.
    EXPECT_EQ(stored->find("inner"), std::string::npos);
    EXPECT_EQ(stored->find('\n'), std::string::npos);

    Result<ArchivePasswords> loaded = LoadArchivePasswords(store);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->package, QStringLiteral("inner §pw"));
    EXPECT_EQ(loaded->container, QStringLiteral("outer"));

    // Each password has its own keys: one cannot stand in for the other.
    EXPECT_FALSE(
        decipherArchivePassword(QByteArray::fromStdString(*stored), ArchivePasswordKind::Container).ok());

    // A password typed in clear is refused rather than tried as garbage.
    ASSERT_TRUE(store.writeValue("Pitboard2010", "Program", "ContainerPassword", "outer").ok());
    const Result<ArchivePasswords> clear = LoadArchivePasswords(store);
    ASSERT_FALSE(clear.ok());
    // The failure names the setting that could not be deciphered.
    EXPECT_TRUE(clear.status().message().contains(QLatin1String("ContainerPassword")));
}

TEST(ArchivePasswords, BtbPasswordIsASettingOfItsOwn)
{
    testkit::FakeSettingsStore store;
    // The fallback is unused when nothing is stored: the result is ok and holds an empty string.
    EXPECT_EQ(LoadBtbPassword(store).valueOr("unset"), QString());
    ASSERT_TRUE(StoreArchivePassword(store, ArchivePasswordKind::Btb, QStringLiteral("btb pw")).ok());
    const auto stored = store.readValue("Pitboard2010", "Program", "BtbPassword");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->find("btb"), std::string::npos);
    EXPECT_EQ(LoadBtbPassword(store).valueOr({}), QStringLiteral("btb pw"));
    EXPECT_FALSE(
        decipherArchivePassword(QByteArray::fromStdString(*stored), ArchivePasswordKind::Package).ok());
    // The package passwords are not touched by it.
    EXPECT_TRUE(LoadArchivePasswords(store)->package.isEmpty());
    ASSERT_TRUE(store.writeValue("Pitboard2010", "Program", "BtbPassword", "typed in clear").ok());
    EXPECT_FALSE(LoadBtbPassword(store).ok());
}
