/*
 * Checks loadSecretSetting against a fake settings store. A missing or empty stored value gives
 * the built-in secret, and a value enciphered under kKeys gives its own text. A value that fails
 * to decipher is a failure that names the key, not a quiet fallback.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/SecretSetting.h"
#include "fakes/FakeSettingsStore.h"

using namespace pb;

namespace {

constexpr SecretSettingName kSetting{"Pitboard2010", "Program", "SomePassword"};
constexpr SecretKeys kKeys{123456789, 987654321};

TEST(SecretSetting, AMissingOrEmptyValueStandsForTheBuiltInOneAndAStoredOneReplacesIt)
{
    // The built-in secret is passed enciphered, with the same keys the load uses.
    const QByteArray builtIn = encipherSecret(QStringLiteral("built in"), kKeys);
    struct Case
    {
        const char* name;
        std::optional<std::string> stored;
        Result<QString> expected;
    };
    const Case cases[] = {
        {"missing", std::nullopt, QStringLiteral("built in")},
        {"empty", std::string(), QStringLiteral("built in")},
        {"another one stored", encipherSecret(QStringLiteral("own §pw"), kKeys).toStdString(),
         QStringLiteral("own §pw")},
        // A damaged value is said, never quietly replaced by the built-in one.
        {"typed in clear", std::string("own pw"), Status::failure({})},
        {"under other keys", encipherSecret(QStringLiteral("own pw"), {111111111, 222222222}).toStdString(),
         Status::failure({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::FakeSettingsStore store;
        if (c.stored) {
            ASSERT_TRUE(store.writeValue(kSetting.application, kSetting.section, kSetting.key, *c.stored));
        }
        const Result<QString> loaded = loadSecretSetting(store, kSetting, kKeys, builtIn);
        // Only success is compared here; the failure cases hold an empty Status, so for them only
        // the message's mention of the key is checked.
        ASSERT_EQ(loaded.ok(), c.expected.ok());
        if (loaded.ok()) {
            EXPECT_EQ(*loaded, *c.expected);
        } else {
            EXPECT_TRUE(loaded.status().message().contains(QLatin1String("SomePassword")));
        }
    }
    // Without a built-in one, nothing stored is no secret.
    testkit::FakeSettingsStore empty;
    // With no built-in argument, a missing value loads as success with an empty string.
    const Result<QString> none = loadSecretSetting(empty, kSetting, kKeys);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isEmpty());
}

} // namespace
