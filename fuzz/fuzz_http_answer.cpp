// Answers come from any server: any bytes must parse, a complete answer's body stays within its
// limit, and the pieces the connection hands them over in change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "core/HttpAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const qint64 maxBody = data[0];
    const qsizetype piece = data[1] % 7 + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    pb::HttpAnswerParser whole(maxBody);
    static_cast<void>(whole.take(bytes));
    static_cast<void>(whole.close());

    pb::HttpAnswerParser pieces(maxBody);
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        static_cast<void>(pieces.take(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at))));
    }
    static_cast<void>(pieces.close());

    if (whole.state() == pb::HttpAnswerParser::State::Reading || whole.state() != pieces.state() ||
        whole.status() != pieces.status()) {
        std::abort();
    }
    if (whole.state() == pb::HttpAnswerParser::State::Complete &&
        (whole.body() != pieces.body() || whole.body().size() > maxBody)) {
        std::abort();
    }
    return 0;
}
