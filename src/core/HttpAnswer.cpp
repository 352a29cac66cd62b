#include "core/HttpAnswer.h"

#include <algorithm>
#include <utility>

#include "platform/Hex.h"

namespace pb {
namespace {

// A chunk-size line is a hexadecimal number with perhaps an extension: a longer one is no answer.
constexpr qsizetype kMaxChunkLineBytes = 1024;

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where the blank line that ends a head ends, looking from `from` on; -1 while there is none.
// Lines may end with a carriage return and a line feed or with a line feed alone.
qsizetype headEnd(QByteArrayView bytes, qsizetype from)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < bytes.size(); ++i) {
        if (bytes[i] != '\n') {
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            return i + 2;
        }
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') {
            return i + 3;
        }
    }
    return -1;
}

QByteArrayView withoutCarriageReturn(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A field name is a token (RFC 9110 section 5.1): letters, digits and a few marks, nothing else.
bool isToken(QByteArrayView text)
{
    static constexpr QByteArrayView marks = "!#$%&'*+-.^_`|~";
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               marks.contains(c);
    });
}

// The transfer codings of Transfer-Encoding fields in the order the server applied them, each by
// its name alone: parameters after ";" are not looked at. Empty list elements are left out, and so
// is "identity", which RFC 2616 named for a body sent as it is and RFC 7230 dropped: it leaves
// nothing to decode.
QList<QByteArray> transferCodings(const QList<QByteArray>& fields)
{
    QList<QByteArray> codings;
    for (const QByteArray& field : fields) {
        for (const QByteArray& element : field.split(',')) {
            if (element.trimmed().isEmpty()) {
                continue;
            }
            const qsizetype parameters = element.indexOf(';');
            QByteArray name = element.first(parameters < 0 ? element.size() : parameters).trimmed();
            if (name.compare("identity", Qt::CaseInsensitive) != 0) {
                codings.append(std::move(name));
            }
        }
    }
    return codings;
}

} // namespace

HttpAnswerParser::HttpAnswerParser(qint64 maxBodyBytes) : m_maxBody(maxBodyBytes) {}

HttpAnswerParser::State HttpAnswerParser::take(QByteArrayView bytes)
{
    if (m_state != State::Reading) {
        return m_state;
    }
    m_pending.append(bytes);
    return advance();
}

HttpAnswerParser::State HttpAnswerParser::close()
{
    if (m_state != State::Reading) {
        return m_state;
    }
    switch (m_part) {
    case Part::ToClose:
    case Part::Trailers: // every chunk has arrived
        m_part = Part::Done;
        m_state = State::Complete;
        return m_state;
    default:
        return fail(State::CutShort);
    }
}

QByteArray HttpAnswerParser::header(QByteArrayView name) const
{
    for (const auto& [key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

QList<QByteArray> HttpAnswerParser::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto& [key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            values.append(value);
        }
    }
    return values;
}

HttpAnswerParser::State HttpAnswerParser::advance()
{
    while (m_state == State::Reading) {
        const Part before = m_part;
        const qsizetype pendingBefore = m_pending.size();
        switch (m_part) {
        case Part::Head:
            m_state = readHead();
            break;
        case Part::Body:
        case Part::ToClose:
        case Part::Chunk:
            m_state = readBody();
            break;
        case Part::ChunkSize:
        case Part::ChunkEnd:
        case Part::Trailers:
            m_state = readChunkLines();
            break;
        case Part::Done:
            m_state = State::Complete;
            break;
        }
        if (m_part == before && m_pending.size() == pendingBefore) {
            break; // waiting for more bytes
        }
    }
    return m_state;
}

HttpAnswerParser::State HttpAnswerParser::readHead()
{
    // Interim answers share the limit with the head that follows them: a server that sends them
    // without end is stopped as soon as one that never ends its header.
    const qsizetype limit = kMaxHeadBytes - m_interimBytes;
    // The search goes on where the last one stopped, less the three bytes a line end may span.
    const qsizetype end = headEnd(m_pending, m_headScanned - 3);
    if (end < 0) {
        m_headScanned = m_pending.size();
        return m_pending.size() > limit ? fail(State::HeadTooLarge) : State::Reading;
    }
    if (end > limit) {
        return fail(State::HeadTooLarge);
    }
    if (!parseHead(QByteArrayView(m_pending).first(end))) {
        return fail(State::Malformed);
    }
    m_pending.remove(0, end);
    m_headScanned = 0;
    // An interim answer ("100 Continue") is followed by the real one.
    if (m_status >= 100 && m_status < 200 && m_status != 101) {
        m_interimBytes += end;
        m_status = 0;
        m_headers.clear();
        return State::Reading;
    }
    startBody();
    return m_state;
}

bool HttpAnswerParser::parseHead(QByteArrayView head)
{
    // The line before was a field, which a folded line continues; a line that was none (no
    // colon) takes its folded lines along with it.
    bool afterField = false;
    for (int lineNumber = 0; !head.isEmpty(); ++lineNumber) {
        const qsizetype lineEnd = head.indexOf('\n');
        // A carriage return that ends no line is read as a blank (RFC 9112 section 2.2), so that it
        // never joins a name, nor starts a line that would be read apart from the one before.
        const QByteArray line = withoutCarriageReturn(head.first(lineEnd)).toByteArray().replace('\r', ' ');
        head = head.sliced(lineEnd + 1);
        if (lineNumber == 0) {
            // "HTTP/1.1 200 OK"
            const qsizetype space = line.indexOf(' ');
            if (!line.startsWith("HTTP/") || space < 0) {
                return false;
            }
            const QByteArrayView rest = QByteArrayView(line).sliced(space + 1);
            const QByteArrayView code = rest.first(std::min<qsizetype>(3, rest.size()));
            if (code.size() != 3 || !isDigits(code) || (rest.size() > 3 && rest[3] != ' ')) {
                return false;
            }
            m_status = code.toByteArray().toInt();
            continue;
        }
        // An obsolete line folding (RFC 9112 section 5.2): a line that begins with a blank or a
        // tab goes on with the value of the field before it, the line break read as one blank.
        if (!line.isEmpty() && isBlank(line.front())) {
            // Right after the status line it continues no field: such a head is no answer to
            // trust (RFC 9112 section 2.2).
            if (lineNumber == 1) {
                return false;
            }
            if (afterField) {
                QByteArray& value = m_headers.back().second;
                value = value.append(' ').append(line.trimmed()).trimmed();
            }
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        afterField = colon >= 0;
        if (!afterField) {
            continue;
        }
        // Blanks between the name and its colon are let by; anything else that makes the name no
        // token (a control character before it, a blank inside it) makes the head one that two
        // readers could take apart differently: refused whole.
        QByteArrayView name = QByteArrayView(line).first(colon);
        while (!name.isEmpty() && isBlank(name.back())) {
            name.chop(1);
        }
        if (!isToken(name)) {
            return false;
        }
        m_headers.emplace_back(name.toByteArray(), line.sliced(colon + 1).trimmed());
    }
    return m_status >= 100;
}

void HttpAnswerParser::startBody()
{
    if (m_status < 200 || m_status == 204 || m_status == 304) {
        m_part = Part::Done;
        return;
    }
    // Transfer codings decide where the body ends before any stated length does (RFC 9112 section
    // 6.3). Chunked is the only one decoded here, so it must be the only one: another coding leaves
    // a body that is no page, and chunked anywhere but last one still coded and ended by the close
    // alone. With no coding named, the body ends as it would without the field.
    const QList<QByteArray> codings = transferCodings(headerValues("Transfer-Encoding"));
    if (!codings.isEmpty()) {
        if (codings.size() > 1 || codings.front().compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(State::Malformed);
            return;
        }
        m_part = Part::ChunkSize;
        return;
    }
    const QList<QByteArray> lengths = headerValues("Content-Length");
    if (lengths.isEmpty()) {
        m_part = Part::ToClose;
        return;
    }
    // A length stated twice, differently, leaves the body without a trustworthy end: a server or
    // proxy on the way may have gone by the other one. So does a stated length that is no number,
    // empty included: reading such a body to the close would take whatever follows it as the page.
    const QByteArray& length = lengths.front();
    bool valid = isDigits(length) && std::all_of(lengths.begin(), lengths.end(),
                                                 [&](const QByteArray& value) { return value == length; });
    const qint64 bytes = valid ? length.toLongLong(&valid) : -1;
    if (!valid) {
        fail(State::Malformed);
        return;
    }
    // Refused before its first byte: the answer says it is too large.
    if (bytes > m_maxBody) {
        fail(State::BodyTooLarge);
        return;
    }
    m_bodyLeft = bytes;
    m_part = bytes == 0 ? Part::Done : Part::Body;
}

HttpAnswerParser::State HttpAnswerParser::readBody()
{
    if (m_part == Part::ToClose) {
        m_body.append(m_pending);
        m_pending.clear();
        return m_body.size() > m_maxBody ? fail(State::BodyTooLarge) : State::Reading;
    }
    const qsizetype taken = static_cast<qsizetype>(std::min<qint64>(m_bodyLeft, m_pending.size()));
    m_body.append(QByteArrayView(m_pending).first(taken));
    m_pending.remove(0, taken);
    m_bodyLeft -= taken;
    if (m_bodyLeft == 0) {
        m_part = m_part == Part::Chunk ? Part::ChunkEnd : Part::Done;
    }
    return State::Reading;
}

HttpAnswerParser::State HttpAnswerParser::readChunkLines()
{
    const std::optional<QByteArray> line = takeLine();
    if (!line) {
        const qsizetype waiting = m_pending.size() + (m_part == Part::Trailers ? m_trailerBytes : 0);
        const qsizetype limit = m_part == Part::Trailers ? kMaxHeadBytes : kMaxChunkLineBytes;
        return waiting > limit ? fail(m_part == Part::Trailers ? State::HeadTooLarge : State::Malformed)
                               : State::Reading;
    }
    switch (m_part) {
    case Part::ChunkEnd:
        if (!line->isEmpty()) {
            return fail(State::Malformed);
        }
        m_part = Part::ChunkSize;
        return State::Reading;
    case Part::Trailers:
        m_trailerBytes += line->size() + 1;
        if (line->isEmpty()) {
            m_part = Part::Done;
        }
        return m_trailerBytes > kMaxHeadBytes ? fail(State::HeadTooLarge) : State::Reading;
    default:
        break;
    }
    // A hexadecimal size, perhaps followed by ";" and an extension that is not looked at.
    const qsizetype extension = line->indexOf(';');
    const QByteArray size = (extension < 0 ? *line : line->first(extension)).trimmed();
    const bool hex = !size.isEmpty() && size.size() <= 15 &&
                     std::all_of(size.begin(), size.end(), [](char c) { return hexDigitValue(c) >= 0; });
    if (!hex) {
        return fail(State::Malformed);
    }
    const qint64 bytes = size.toLongLong(nullptr, 16);
    if (bytes == 0) {
        m_part = Part::Trailers;
        return State::Reading;
    }
    if (m_body.size() + bytes > m_maxBody) {
        return fail(State::BodyTooLarge);
    }
    m_bodyLeft = bytes;
    m_part = Part::Chunk;
    return State::Reading;
}

std::optional<QByteArray> HttpAnswerParser::takeLine()
{
    const qsizetype end = m_pending.indexOf('\n');
    if (end < 0) {
        return std::nullopt;
    }
    QByteArray line = withoutCarriageReturn(QByteArrayView(m_pending).first(end)).toByteArray();
    m_pending.remove(0, end + 1);
    return line;
}

HttpAnswerParser::State HttpAnswerParser::fail(State why)
{
    m_state = why;
    m_part = Part::Done;
    m_pending.clear();
    return m_state;
}

} // namespace pb
