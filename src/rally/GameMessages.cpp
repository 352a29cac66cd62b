#include "rally/GameMessages.h"

#include "core/GameMemory.h"
#include "rally/RallyConfig.h"

namespace pb {
namespace {

// The server's answers and the comparison texts are short; anything this long is not shown.
constexpr qsizetype kLongestInput = 254;

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

const QChar kLineFeed(10);

// The fields of an input that may be shown, or nothing.
std::optional<QStringList> fieldsOf(const QString& input)
{
    if (input.isEmpty() || input.size() > kLongestInput) {
        return std::nullopt;
    }
    return input.split(QLatin1Char('|'));
}

// "first, then a line with the time, then a line with the gap", with the labels given.
std::optional<QString> gapText(const QString& input, const QString& firstLabel, const QString& timeLabel,
                               const QString& gapLabel, const QString& timeText)
{
    const auto fields = fieldsOf(input);
    if (!fields || fields->size() < 2) {
        return std::nullopt; // no second field: no gap to show
    }
    return firstLabel + fields->at(0) + blanks(20) + kLineFeed + timeLabel + timeText + kLineFeed + gapLabel +
           fields->at(1) + blanks(30);
}

} // namespace

QString terminatedGameText(const QString& text, std::size_t bufferBytes)
{
    const qsizetype room = bufferBytes >= 2 ? static_cast<qsizetype>(bufferBytes / 2) - 1 : 0;
    QString fitted = text.left(room);
    if (!fitted.isEmpty() && fitted.back().isHighSurrogate() && fitted.size() < text.size()) {
        fitted.chop(1); // half a character is no character
    }
    fitted.append(QChar(0));
    return fitted;
}

bool WriteGameText(GameMemory& memory, const GameTextBuffer& buffer, const QString& text)
{
    return memory.WriteGameString(buffer.address, terminatedGameText(text, buffer.bytes));
}

std::optional<QString> messageLinesText(const QString& answer)
{
    const auto fields = fieldsOf(answer);
    if (!fields) {
        return std::nullopt;
    }
    QString text;
    for (const QString& field : *fields) {
        if (!field.isEmpty()) {
            text += field + blanks(20) + kLineFeed;
        }
    }
    text += blanks(20);
    // Short answers get blank lines below, so that the message keeps its height.
    if (fields->size() == 2) {
        text += kLineFeed + blanks(50);
    } else if (fields->size() == 1) {
        text += kLineFeed + blanks(50) + kLineFeed + blanks(55);
    }
    return text;
}

std::optional<QString> leaderGapText(const QString& answer, const QString& timeText)
{
    return gapText(answer, QString(), QStringLiteral("You : "), QStringLiteral("Diff Leader : "), timeText);
}

std::optional<QString> bestGapText(const QString& comparison, const QString& timeText)
{
    return gapText(comparison, QStringLiteral("Best "), QStringLiteral("Current : "),
                   QStringLiteral("Diff : "), timeText);
}

GameMessages::GameMessages(GameMemory& memory, const RallyConfig& config) : m_memory(memory), m_config(config)
{}

void GameMessages::ShowLeaderGap(const QString& answer, const QString& timeText)
{
    show(leaderGapText(answer, timeText));
}

void GameMessages::ShowMessageLines(const QString& answer, const QString&)
{
    show(messageLinesText(answer));
}

void GameMessages::ShowBestGap(const QString& comparison, const QString& current)
{
    show(bestGapText(comparison, current));
}

void GameMessages::show(const std::optional<QString>& text)
{
    if (m_config.OnlineTimes == 1 && text) {
        (void)ShowGameMessage(*text);
    }
}

bool GameMessages::ShowGameMessage(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    const auto base = m_memory.ReadGameLong(game::GameBasePointer);
    if (!base) {
        return false;
    }
    const auto at = [&base](game::Address offset) { return static_cast<game::Address>(*base) + offset; };
    // The flag goes up last, and only over a whole message: never over a half-written one.
    return m_memory.WriteGameSingle(at(game::GameBaseMessageTime), m_config.OnlineDelay) &&
           m_memory.WriteGameLong(at(game::GameBaseMessage),
                                  static_cast<std::int32_t>(game::MessageBuffer)) &&
           WriteGameText(m_memory, MessageText, text) &&
           m_memory.WriteGameByte(at(game::GameBaseShowMessage), 1);
}

} // namespace pb
