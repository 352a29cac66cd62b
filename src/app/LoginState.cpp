/*
 * Holds helpers the login shares: reading the outside addresses from the settings store with
 * fallbacks, mapping a mode button to its connection mode, and normalising texts that come back
 * from servers. Addresses used as a base for page names get a trailing slash, so a page name can
 * be appended directly. compareVersions orders dotted version texts for the update check.
 */
#include "app/LoginState.h"

#include <algorithm>

#include <QStringList>

#include "app/Main.h"
#include "app/ProfileSettings.h"
#include "platform/SettingsStore.h"

namespace pb {
namespace {

// An empty stored value counts as missing, so a blanked key falls back to the built-in value
// rather than giving an empty address.
QString readProgramValue(platform::SettingsStore& store, const char* key, const QString& fallback)
{
    const auto stored = store.readValue(kSettingsApplication, kProgramSettingsSection, key);
    if (!stored || stored->empty()) {
        return fallback;
    }
    return QString::fromStdString(*stored);
}

} // namespace

ServerAddresses loadServerAddresses(platform::SettingsStore& store)
{
    ServerAddresses a;
    // The ".example" defaults stand for the association's servers until a build's settings name
    // them; a driver's own store may point elsewhere.
    a.fixedServer = withTrailingSlash(
        readProgramValue(store, kFixedServerKey, QStringLiteral("http://files.korvadine.example/")));
    a.webSite = withTrailingSlash(
        readProgramValue(store, kWebSiteKey, QStringLiteral("http://www.korvadine.example/")));
    // The game site and the track-tool site are kept as stored, with no slash added, unlike the
    // page bases around them.
    a.gameSite = readProgramValue(store, kGameSiteKey, QStringLiteral("http://www.rbr-game.example/"));
    a.uploadServer = withTrailingSlash(
        readProgramValue(store, kUploadServerKey, QStringLiteral("http://upload.korvadine.example/")));
    a.forumServer = withTrailingSlash(
        readProgramValue(store, kForumServerKey, QStringLiteral("http://forum.korvadine.example/")));
    a.localTestServer = withTrailingSlash(
        readProgramValue(store, kLocalTestServerKey, QStringLiteral("http://127.0.0.1/korvadine/")));
    a.btbToolSite = readProgramValue(store, kBtbToolSiteKey, QStringLiteral("http://btb.korvadine.example/"));
    a.developerGamePath = readProgramValue(store, kDeveloperGamePathKey, QStringLiteral("D:\\RBR_original"));
    a.developerExeName =
        readProgramValue(store, kDeveloperExeNameKey, QString::fromLatin1(kDeveloperExeName));
    a.defaultPassword = readProgramValue(store, kDefaultPasswordKey, QStringLiteral("VKpolind7263"));
    return a;
}

std::optional<ConnectionMode> connectionModeOfButton(int index)
{
    switch (index) {
    case 0:
        return ConnectionMode::PlayAlone;
    case 1:
        return ConnectionMode::Public;
    case 2:
        return ConnectionMode::Championship;
    default:
        return std::nullopt;
    }
}

QString withTrailingSlash(const QString& base)
{
    if (base.isEmpty() || base.endsWith(QLatin1Char('/'))) {
        return base;
    }
    return base + QLatin1Char('/');
}

QString withoutTrailingLineBreak(const QString& text)
{
    qsizetype end = text.size();
    // Only line breaks at the very end are removed: "ok\r\n" gives "ok", "a\nb" stays whole, and a
    // text of breaks only gives an empty text.
    while (end > 0 && (text[end - 1] == QLatin1Char('\r') || text[end - 1] == QLatin1Char('\n'))) {
        --end;
    }
    return text.left(end);
}

int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const qsizetype parts = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < parts; ++i) {
        // Parts are trimmed, and a missing part counts as "0": "1.0" against "1" compares 0 with 0
        // and returns zero.
        const QString l = i < left.size() ? left[i].trimmed() : QStringLiteral("0");
        const QString r = i < right.size() ? right[i].trimmed() : QStringLiteral("0");
        bool lNumber = false;
        bool rNumber = false;
        const qulonglong ln = l.toULongLong(&lNumber);
        const qulonglong rn = r.toULongLong(&rNumber);
        // When both parts are numbers they compare as numbers, so "10" beats "6". Otherwise they
        // compare as case-sensitive text, so "6b" beats "6a". Results are always -1, 0 or 1.
        if (lNumber && rNumber) {
            if (ln != rn) {
                return ln < rn ? -1 : 1;
            }
            continue;
        }
        if (const int c = QString::compare(l, r, Qt::CaseSensitive); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    return 0;
}

} // namespace pb
