#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/GameProcess.h"

namespace pb {

using GameAddress = platform::GameAddress;

// The program's one door into the running game: find its window, read and write 1, 4 or n
// bytes at an address of its process. The layer knows nothing of what the bytes mean.
//
// Reads say whether they succeeded: a failed read is no information, never the value of an
// earlier read. Writes say whether every byte landed. Values are little-endian, as the game
// stores them.
class GameMemory
{
public:
    explicit GameMemory(platform::GameProcess& process) : m_process(process) {}

    // Window and process.
    bool IsGameWindowPresent() { return m_process.isGameWindowPresent(); }
    // From here on the reads and writes go to the process of the window found, and fail once it
    // has ended (see GameProcess).
    void AttachGameWindow() { m_process.attachGameWindow(); }
    bool IsGameForeground() { return m_process.isGameForeground(); }
    platform::WindowHandle GameWindowHandle() const { return m_process.gameWindowHandle(); }
    platform::ProcessId GameProcessId() const { return m_process.gameProcessId(); }

    // Reads.
    std::optional<std::int32_t> ReadGameLong(GameAddress address);
    std::optional<float> ReadGameSingle(GameAddress address);
    // count 32-bit values one after the other, in one read.
    std::optional<std::vector<std::int32_t>> ReadGameLongs(GameAddress address, std::size_t count);
    // One request of a batch: as many 32-bit values as `values` holds, from the address on.
    struct LongsRead
    {
        GameAddress address = 0;
        std::span<std::int32_t> values;
        bool done = false; // whether they all came
    };
    // The requests of a batch, each read whole; one that cannot be read hides no other.
    void ReadGameLongs(std::span<LongsRead> batch);
    // The car block: the 32-bit value at (the pointer at 0x8EF660) + 0x620.
    std::optional<std::int32_t> ReadGamePointerValue();

    // Writes; each makes its range writable first.
    [[nodiscard]] bool WriteGameLong(GameAddress address, std::int32_t value);
    // The same 4-byte write with the bit pattern of a float.
    [[nodiscard]] bool WriteGameSingle(GameAddress address, float value);
    void WriteGameLongNoResult(GameAddress address, std::int32_t value)
    {
        (void)WriteGameLong(address, value);
    }
    [[nodiscard]] bool WriteGameByte(GameAddress address, std::uint8_t value);
    // The text's UTF-16LE code units, two bytes per character, low byte first, and nothing
    // after them (a caller that wants a terminator ends its text with a NUL character). An
    // empty text writes nothing.
    [[nodiscard]] bool WriteGameString(GameAddress address, const QString& text);
    // The bytes of a hex text ("9090" is 90 90). A text with an odd or zero number of digits,
    // or with another character, writes nothing and fails. byteCount receives the number of
    // bytes the text holds (0 when it is not valid).
    [[nodiscard]] bool WriteGameHexBytes(GameAddress address, std::string_view hex, int* byteCount = nullptr);
    [[nodiscard]] bool WriteGameBytes(GameAddress address, std::span<const std::uint8_t> bytes);

    // Keys reach the game only while it is in front: nothing is pressed otherwise.
    [[nodiscard]] bool PressGameKey(platform::GameKey key);

    // Ending and the window's Close command (see GameProcess).
    [[nodiscard]] bool TerminateGameProcess() { return m_process.terminateGameProcess(); }
    [[nodiscard]] bool KillGameByWindowTitle()
    {
        return m_process.terminateByWindowTitle(platform::GameWindowTitle);
    }
    [[nodiscard]] bool SetGameCloseCommandEnabled(bool enabled)
    {
        return m_process.setCloseCommandEnabled(enabled);
    }

    static std::optional<std::vector<std::uint8_t>> HexToByteArray(std::string_view hex);

private:
    platform::GameProcess& m_process;
};

} // namespace pb
