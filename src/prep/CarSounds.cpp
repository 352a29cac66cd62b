/*
 * Copies sound configuration files from the package's sound folders over the game's audio files,
 * retrying each copy. ApplyCarSounds and RestoreBasicSounds build three file names (audio,
 * effects, engines) and hand them to copySounds, which pairs each name with the kSoundTargets
 * entry at the same index and calls CopyFileRetry. CopyFileRetry does the work through the
 * caller's FileReplacer, or replaceFileWithCopy when none is given. The Waiter supplies every
 * pause and lets events run between tries.
 */
#include "prep/CarSounds.h"

#include <chrono>
#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/GamePath.h"
#include "core/Waiter.h"
#include "prep/PackConfig.h"

namespace pb {
namespace {

// With pauseMs 1000, a file that never copies costs 11 × (1000 + 100) ms, about 12 seconds, before
// CopyFileRetry gives up.
constexpr int kCopyTries = 11;

// A directory search for normal files: hidden ones count as missing.
bool normalFileExists(const QString& path)
{
    // A directory of the same name is not a file, so it also counts as missing.
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

// One sound folder and the game file its entries are copied over. The order of kSoundTargets
// (audio, effects, engines) must match the order of the files array that copySounds receives.
struct SoundTarget
{
    const char* folder; // below the game folder
    const char* target;
};

constexpr SoundTarget kSoundTargets[] = {
    {"Eyoda7698\\Sounds\\Audio\\", "Audio.ini"},
    {"Eyoda7698\\Sounds\\Effects\\", "Audio\\Cars\\Effects.ini"},
    {"Eyoda7698\\Sounds\\Engines\\", "Audio\\Cars\\Cars.ini"},
};

void copySounds(const QString& gamePath, const QString (&files)[3], Waiter& waiter, int pauseMs,
                const FileReplacer& replace)
{
    for (int i = 0; i < 3; ++i) {
        // An empty name skips that slot. A pack row without an engines file, for example, leaves
        // Cars.ini as it is.
        if (files[i].isEmpty()) {
            continue;
        }
        // Example: files[2] = "x.ini" copies Eyoda7698\Sounds\Engines\x.ini over
        // Audio\Cars\Cars.ini. Both paths go through gameFile with the game path.
        const QString source = gameFile(gamePath, QString::fromLatin1(kSoundTargets[i].folder) + files[i]);
        const QString target = gameFile(gamePath, QString::fromLatin1(kSoundTargets[i].target));
        // The result is dropped: a file that cannot be copied leaves the game's old file in place,
        // and the remaining slots are still tried.
        CopyFileRetry(source, target, waiter, pauseMs, replace);
    }
}

} // namespace

Status replaceFileWithCopy(const QString& source, const QString& target)
{
    // The whole source is read before the target is opened, so a failed read never touches the
    // target.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return Status::failure(QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()));
    }
    const QByteArray bytes = in.readAll();
    // readAll reports a read error only through error(), so the error is checked here rather than
    // in the returned bytes.
    if (in.error() != QFileDevice::NoError) {
        return Status::failure(QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. A short write
    // or a failed commit leaves the old target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
    }
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
    }
    return Status::success();
}

bool CopyFileRetry(const QString& source, const QString& target, Waiter& waiter, int pauseMs,
                   const FileReplacer& replace)
{
    if (!normalFileExists(source)) {
        return false;
    }
    if (normalFileExists(target)) {
        // The old file stays until the new one is complete; only its read-only mark goes.
        const QFile::Permissions permissions = QFile::permissions(target);
        if (!(permissions & QFileDevice::WriteOwner)) {
            QFile::setPermissions(target, permissions | QFileDevice::WriteOwner);
        }
        waiter.processEvents();
    }
    // An empty std::function tests false, so the default argument {} selects replaceFileWithCopy.
    // The conditional yields a temporary whose lifetime the const reference extends.
    const FileReplacer& copy = replace ? replace : FileReplacer(replaceFileWithCopy);
    const auto pause = std::chrono::milliseconds(pauseMs);
    // Example: pauseMs 1000 gives a 100 ms retry pause; pauseMs 4 rounds 0.4 down to 0.
    const auto retryPause = std::chrono::milliseconds(std::lround(pauseMs * 0.1));
    for (int attempt = 0; attempt < kCopyTries; ++attempt) {
        // The pause comes before the first try as well, so even a copy that succeeds at once costs
        // pauseMs.
        waiter.sleep(pause);
        const Status copied = copy(source, target);
        waiter.processEvents();
        if (copied.ok()) {
            return true;
        }
        waiter.processEvents();
        waiter.sleep(retryPause);
    }
    return false;
}

void ApplyCarSounds(const QString& gamePath, int packPosition, const PackCarSlot* row, Waiter& waiter,
                    int pauseMs, const FileReplacer& replace)
{
    // Position 0 is the game's own cars. A null row means there is no pack row for the slot, and
    // nothing is copied.
    if (packPosition == 0 || row == nullptr) {
        return;
    }
    const QString files[3] = {row->AudioIni, row->EffectsIni, row->EnginesIni};
    copySounds(gamePath, files, waiter, pauseMs, replace);
}

void RestoreBasicSounds(const QString& gamePath, int packPosition, Waiter& waiter, int pauseMs,
                        const FileReplacer& replace)
{
    if (packPosition == 0) {
        return;
    }
    // The same name is used for all three slots: each sound folder's own basic.ini goes over its
    // own target.
    const QString basic = QStringLiteral("basic.ini");
    const QString files[3] = {basic, basic, basic};
    copySounds(gamePath, files, waiter, pauseMs, replace);
}

} // namespace pb
