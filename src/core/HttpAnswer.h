#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace pb {

// Reads one HTTP/1.1 answer from the bytes of its connection, in pieces of any size as they
// arrive. Answers are outside data: the head (the status line and the header lines) and the body
// each have a limit, and reading ends as soon as one is passed, so a server that never ends its
// header or its body costs neither time nor memory. The request asks the server to close the
// connection after its answer, so a body without a stated length ends with the connection.
class HttpAnswerParser
{
public:
    enum class State : std::uint8_t
    {
        Reading,
        Complete,
        HeadTooLarge,
        BodyTooLarge,
        Malformed,
        CutShort, // the connection closed before the answer was complete
    };

    // The largest head, in bytes, interim answers before it included: a status line and the few
    // header lines of a real answer take far less.
    static constexpr qsizetype kMaxHeadBytes = 16 * 1024;

    explicit HttpAnswerParser(qint64 maxBodyBytes);

    // Takes the next bytes of the connection; returns the state after them. Bytes after the end
    // of the answer, or after a failure, are not looked at.
    State take(QByteArrayView bytes);
    // The connection has closed.
    State close();

    State state() const { return m_state; }
    // The status of the answer; 0 until its head has been read.
    int status() const { return m_status; }
    // The value of the first header line of that name (names compare without regard to case);
    // empty when there is none.
    QByteArray header(QByteArrayView name) const;
    // The body as far as it has been read, chunks joined.
    const QByteArray& body() const { return m_body; }

private:
    enum class Part : std::uint8_t
    {
        Head,
        Body,      // a body of a stated length
        ToClose,   // a body that ends with the connection
        ChunkSize, // the line that gives the size of the next chunk
        Chunk,
        ChunkEnd, // the line break after a chunk
        Trailers, // header lines after the last chunk, up to a blank line
        Done,
    };

    State advance();
    State readHead();
    State readBody();
    State readChunkLines();
    bool parseHead(QByteArrayView head);
    void startBody();
    // The values of every header line of that name, in order.
    QList<QByteArray> headerValues(QByteArrayView name) const;
    std::optional<QByteArray> takeLine();
    State fail(State why);

    qint64 m_maxBody;
    State m_state = State::Reading;
    Part m_part = Part::Head;
    QByteArray m_pending; // bytes received and not yet taken apart
    qsizetype m_headScanned = 0;
    qsizetype m_interimBytes = 0; // the heads of the interim answers read so far
    int m_status = 0;
    std::vector<std::pair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    qint64 m_bodyLeft = 0; // of a body of stated length, or of the current chunk
    qsizetype m_trailerBytes = 0;
};

} // namespace pb
