#pragma once

#include <cstddef>
#include <optional>

#include <QString>

#include "core/GameAddresses.h"
#include "rally/RallyParts.h"
#include "results/SplitComparison.h"

namespace pb {

class GameMemory;
struct RallyConfig;

// A buffer in the game's memory that the program writes a text into, and how many bytes it holds
// with the text's terminating NUL.
struct GameTextBuffer
{
    game::Address address;
    std::size_t bytes;
};

// The restart label ends where the start text begins, the start text where the message begins.
// The message buffer has no end of its own that the program knows of: 1024 bytes is our cap, well
// past any layout below and inside what the game's text code shows.
inline constexpr GameTextBuffer RestartLabelText{game::RestartLabelBuffer,
                                                 game::StartTextBuffer - game::RestartLabelBuffer}; // 312
inline constexpr GameTextBuffer StartText{game::StartTextBuffer,
                                          game::MessageBuffer - game::StartTextBuffer}; // 1536
inline constexpr GameTextBuffer MessageText{game::MessageBuffer, 1024};

// The UTF-16 text the game reads: the text cut to fit the buffer with its terminator (never in the
// middle of a surrogate pair), then a NUL, so that a shorter text never shows the tail of a longer
// one written before.
QString terminatedGameText(const QString& text, std::size_t bufferBytes);
// Writes it at the buffer; false when it did not land whole.
[[nodiscard]] bool WriteGameText(GameMemory& memory, const GameTextBuffer& buffer, const QString& text);

// The layouts of a server answer ("|"-separated fields) and of the personal-best comparison, or
// nothing when the input is not shown: empty, 255 characters or more, or (for the gaps) without
// its second field.
std::optional<QString> messageLinesText(const QString& answer);
std::optional<QString> leaderGapText(const QString& answer, const QString& timeText);
std::optional<QString> bestGapText(const QString& comparison, const QString& timeText);

// The comparisons shown inside the game after a split or the finish: the server's answer laid out
// as lines or as the gap to the leader, and the gap to the personal best. Nothing is shown unless
// the setting OnlineTimes is 1.
class GameMessages final : public InGameMessages, public BestGapDisplay
{
public:
    GameMessages(GameMemory& memory, const RallyConfig& config);

    void ShowLeaderGap(const QString& answer, const QString& timeText) override;
    void ShowMessageLines(const QString& answer, const QString& timeText) override;
    void ShowBestGap(const QString& comparison, const QString& current) override;

    // Shows one message for OnlineDelay seconds: the display time, the pointer to our buffer, the
    // text, and only once all of those landed, the flag that shows it. Nothing for an empty text.
    bool ShowGameMessage(const QString& text);

private:
    void show(const std::optional<QString>& text);

    GameMemory& m_memory;
    const RallyConfig& m_config;
};

} // namespace pb
