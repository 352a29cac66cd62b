#pragma once

#include <functional>

#include <QString>

#include "core/Result.h"

namespace pb {

struct PackCarSlot;
class Waiter;

// Puts the contents of source in place of target in one step: a failed copy leaves the old
// target as it was.
using FileReplacer = std::function<Status(const QString& source, const QString& target)>;

// The default replacer: the source is written to a temporary file beside the target, which is
// then renamed over it.
Status replaceFileWithCopy(const QString& source, const QString& target);

// Copies source over target with up to eleven tries, waiting pauseMs before each and a tenth of
// it after a failed one, letting events run in between; gives up silently. A missing source
// leaves the target untouched; a read-only target loses its read-only mark first. Returns
// whether the copy was made.
bool CopyFileRetry(const QString& source, const QString& target, Waiter& waiter, int pauseMs,
                   const FileReplacer& replace = {});

// Copies the pack car's audio, effects and engines files (those named in its row) over the
// game's Audio.ini, Audio\Cars\Effects.ini and Audio\Cars\Cars.ini. Nothing with the game's own
// cars (pack position 0) or without a row.
void ApplyCarSounds(const QString& gamePath, int packPosition, const PackCarSlot* row, Waiter& waiter,
                    int pauseMs, const FileReplacer& replace = {});

// Copies the package's default sound files ("basic.ini" of each sound folder) back over the
// game's; nothing with the game's own cars.
void RestoreBasicSounds(const QString& gamePath, int packPosition, Waiter& waiter, int pauseMs,
                        const FileReplacer& replace = {});

} // namespace pb
