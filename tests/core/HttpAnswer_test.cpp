/*
 * Tests HttpAnswerParser, which reads an HTTP answer from bytes handed to take() and, after
 * close(), from the end of the connection. It then reports a State, the status code, the body and
 * header values. Each table case runs twice through parse(), once whole and once a byte at a time,
 * and must give the same state, status and body both ways, so the parser has to keep its place
 * across calls. The cases cover framing by stated length, by chunks and by the close, header
 * folding and field-name rules, the head limit kMaxHeadBytes and a body limit of 10 bytes. Two
 * further tests read header values back from complete answers.
 */
#include "core/HttpAnswer.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

using State = HttpAnswerParser::State;

// What parse() reports once all bytes are in: the parser's final state, the status it read and the
// body it collected.
struct Answer
{
    State state;
    int status;
    QByteArray body;
};

// Feeds the bytes whole, or a byte at a time as a slow connection hands them over, then closes
// the connection when asked to.
Answer parse(const QByteArray& bytes, qint64 maxBody, bool piecewise, bool closeAfter)
{
    // maxBody is the body size in bytes beyond which the parser stops with BodyTooLarge; the table
    // uses 10 and its limit cases go one byte past it.
    HttpAnswerParser parser(maxBody);
    // Byte-at-a-time feeding checks that no status line, field, chunk size or line break is lost
    // when it is split across calls.
    if (piecewise) {
        for (const char byte : bytes) {
            // The state take() returns is dropped here; parser.state() is read once after the last
            // call instead.
            static_cast<void>(parser.take(QByteArrayView(&byte, 1)));
        }
    } else {
        static_cast<void>(parser.take(bytes));
    }
    // close() tells the parser the connection ended: a body framed only by the close ends there,
    // while an answer still waiting for bytes becomes CutShort.
    if (closeAfter) {
        static_cast<void>(parser.close());
    }
    return {parser.state(), parser.status(), parser.body()};
}

TEST(HttpAnswerParser, ReadsEachFramingAndStopsAtEveryLimit)
{
    // One header value of 20000 bytes that never reaches a line end; its case expects
    // HeadTooLarge, with status 0 because no full head was read.
    const QByteArray endlessHeader = "HTTP/1.1 200 OK\r\nX-Padding: " + QByteArray(20000, 'x');
    QByteArray foldedWithoutEnd = "HTTP/1.1 200 OK\r\nX-A: a\r\n";
    // Each " b\r\n" folds onto X-A; the loop only stops once the text is longer than
    // kMaxHeadBytes, and no empty line ever ends the head.
    while (foldedWithoutEnd.size() <= HttpAnswerParser::kMaxHeadBytes) {
        foldedWithoutEnd += " b\r\n";
    }
    QByteArray endlessInterim;
    // Complete 100 Continue answers repeated until together they pass kMaxHeadBytes; the case
    // expects the limit to count all their heads, not restart with each interim answer.
    while (endlessInterim.size() <= HttpAnswerParser::kMaxHeadBytes) {
        endlessInterim += "HTTP/1.1 100 Continue\r\n\r\n";
    }
    struct Case
    {
        const char* what;
        QByteArray bytes;
        // Whether parse() calls close() after the bytes; set where only the end of the connection
        // can settle or cut the answer.
        bool closeAfter;
        State state;
        // Expected status: 0 where no status line was accepted (a head too large, not HTTP, a
        // status that is no number, or closed in the head), 200 for a head that parsed but is
        // refused later.
        int status;
        QByteArray body; // of a complete answer
    };
    // Worked numbers for the limit of 10: the chunked case gives 2 + 8 = 10 bytes "ok01234567",
    // exactly the limit, so it completes; stated length 11 is refused from the head alone; chunks
    // 6 then 5 reach 11 and are refused at the size line "5" before its data; 11 bytes up to the
    // close are refused too.
    const Case cases[] = {
        {"stated length; what follows is not read", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokEXTRA",
         false, State::Complete, 200, "ok"},
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2;x=y\r\nok\r\n8\r\n01234567\r\n0\r\nX: "
         "y\r\n\r\n",
         false, State::Complete, 200, "ok01234567"},
        {"a length stated twice alike",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nokEXTRA", false, State::Complete,
         200, "ok"},
        {"chunked wins over a stated length",
         "HTTP/1.1 200 OK\r\nContent-Length: 50\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         false, State::Complete, 200, "ok"},
        // Every Transfer-Encoding field counts, its codings compared as whole names without case.
        {"chunked in any letter case, among empty list elements",
         "HTTP/1.1 200 OK\r\ntransfer-encoding: , Chunked ,\r\n\r\n2\r\nok\r\n0\r\n\r\n", true,
         State::Complete, 200, "ok"},
        {"the obsolete identity, then chunked in a field of its own",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nTransfer-Encoding: "
         "chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         true, State::Complete, 200, "ok"},
        {"identity alone leaves the stated length",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 2\r\n\r\nokEXTRA", false,
         State::Complete, 200, "ok"},
        // An obsolete line folding goes on with the field before it, the line break read as a
        // blank; it is never a field of its own.
        {"chunked folded onto the line after its field's name",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", true,
         State::Complete, 200, "ok"},
        {"a length folded behind a tab", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\t5\r\n\r\nhelloEXTRA", false,
         State::Complete, 200, "hello"},
        {"a folded line that looks like a field belongs to the value before it",
         "HTTP/1.1 200 OK\r\nX-A: x\r\n Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\nhello", false,
         State::Complete, 200, "hello"},
        {"a value folded over blank and tab lines, with line feeds alone",
         "HTTP/1.1 200 OK\nTransfer-Encoding:\n\t\n  chunked \n\n2\nok\n0\n\n", true, State::Complete, 200,
         "ok"},
        {"a folded line after a line that is no field is read with it",
         "HTTP/1.1 200 OK\r\nno field\r\n Content-Length: 2\r\n\r\nokEXTRA", true, State::Complete, 200,
         "okEXTRA"},
        {"a folding that makes two codings of one",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip,\r\n chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", true,
         State::Malformed, 200, ""},
        {"a blank-led line right after the status line",
         "HTTP/1.1 200 OK\r\n Content-Length: 2\r\n\r\nokEXTRA", true, State::Malformed, 200, ""},
        // A field name is a token. A carriage return that ends no line is a blank: a line it leads
        // is a folding, never a field. A name with a control character or a blank in it makes the
        // head one to refuse.
        {"a line led by a bare carriage return goes on with the field before it",
         "HTTP/1.1 200 OK\r\nX-A: x\r\n\rTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\nhello", false,
         State::Complete, 200, "hello"},
        {"a line led by a bare carriage return right after the status line",
         "HTTP/1.1 200 OK\r\n\rContent-Length: 2\r\n\r\nokEXTRA", true, State::Malformed, 200, ""},
        {"a form feed before a name",
         "HTTP/1.1 200 OK\r\nX-A: x\r\n\fTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\nhello", true,
         State::Malformed, 200, ""},
        {"a vertical tab before a name",
         "HTTP/1.1 200 OK\r\n\vTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", true,
         State::Malformed, 200, ""},
        {"a bare carriage return inside a name",
         "HTTP/1.1 200 OK\r\nTransfer\r-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", true,
         State::Malformed, 200, ""},
        {"a blank inside a name", "HTTP/1.1 200 OK\r\nContent Length: 2\r\n\r\nokEXTRA", true,
         State::Malformed, 200, ""},
        {"a control character after a name", "HTTP/1.1 200 OK\r\nContent-Length\f: 2\r\n\r\nokEXTRA", true,
         State::Malformed, 200, ""},
        {"a colon with no name before it", "HTTP/1.1 200 OK\r\n: x\r\nContent-Length: 2\r\n\r\nokEXTRA", true,
         State::Malformed, 200, ""},
        {"blanks between a name and its colon", "HTTP/1.1 200 OK\r\nContent-Length \t: 2\r\n\r\nokEXTRA",
         false, State::Complete, 200, "ok"},
        {"a name of every mark a token allows",
         "HTTP/1.1 200 OK\r\nX!#$%&'*+-.^_`|~9: y\r\nContent-Length: 2\r\n\r\nok", false, State::Complete,
         200, "ok"},
        {"folded lines that never end", foldedWithoutEnd, false, State::HeadTooLarge, 0, ""},
        {"a body that ends with the connection", "HTTP/1.0 200 OK\r\n\r\nok\r\n", true, State::Complete, 200,
         "ok\r\n"},
        {"line feeds alone", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, State::Complete, 200, "ok"},
        {"an interim answer first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nk", false, State::Complete,
         200, "k"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Complete, 204, ""},
        {"a redirect", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", false,
         State::Complete, 302, ""},
        // Limits: the body may be 10 bytes here.
        {"a stated length above the limit", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n", false,
         State::BodyTooLarge, 200, ""},
        {"chunks above the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n123456\r\n5\r\n", false,
         State::BodyTooLarge, 200, ""},
        {"a body to the close above the limit", "HTTP/1.1 200 OK\r\n\r\n12345678901", false,
         State::BodyTooLarge, 200, ""},
        {"a header that never ends", endlessHeader, false, State::HeadTooLarge, 0, ""},
        {"interim answers that never end: each one's head counts", endlessInterim, false, State::HeadTooLarge,
         0, ""},
        // Not an answer, or not all of one.
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, State::Malformed, 0, ""},
        {"a status that is no number", "HTTP/1.1 2x0 OK\r\n\r\n", false, State::Malformed, 0, ""},
        {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false,
         State::Malformed, 200, ""},
        {"a length stated twice, differently: no trustworthy end",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 7\r\n\r\nokEXTRA", false, State::Malformed,
         200, ""},
        {"an empty length", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\nok", true, State::Malformed, 200, ""},
        {"a length of blanks alone", "HTTP/1.1 200 OK\r\nContent-Length: \t \r\n\r\nok", true,
         State::Malformed, 200, ""},
        {"a length with a blank inside", "HTTP/1.1 200 OK\r\nContent-Length: 1 0\r\n\r\nok", true,
         State::Malformed, 200, ""},
        {"a length with letters", "HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\nok", true, State::Malformed,
         200, ""},
        {"a list of lengths in one field", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nok", true,
         State::Malformed, 200, ""},
        // Only chunked is decoded: any other coding left on the body, or chunked anywhere but last,
        // leaves a body that cannot be read.
        {"gzip, then chunked in a field of its own",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: "
         "chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         true, State::Malformed, 200, ""},
        {"gzip, then chunked in one field",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", true,
         State::Malformed, 200, ""},
        {"chunked, then gzip",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n2\r\nok\r\n0\r\n\r\n", true,
         State::Malformed, 200, ""},
        {"chunked twice",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", true,
         State::Malformed, 200, ""},
        {"a name that only holds chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: xchunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", true, State::Malformed,
         200, ""},
        {"chunked only in a parameter",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip;x=chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", true,
         State::Malformed, 200, ""},
        {"a coding it cannot decode, whatever the stated length",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 2\r\n\r\nok", true, State::Malformed,
         200, ""},
        {"a chunk size that is no number", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         false, State::Malformed, 200, ""},
        {"closed in the head", "HTTP/1.1 200 OK\r\nContent-", true, State::CutShort, 0, ""},
        {"closed in a stated length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nok", true, State::CutShort,
         200, ""},
        {"closed between chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n", true,
         State::CutShort, 200, ""},
        {"closed before any byte", "", true, State::CutShort, 0, ""},
    };
    // Every case runs fed whole and fed a byte at a time, and both must agree with the table.
    for (const Case& c : cases) {
        for (const bool piecewise : {false, true}) {
            // Names the case and the feeding mode in any failure message, since each case runs
            // twice.
            SCOPED_TRACE(std::string(c.what) + (piecewise ? " (a byte at a time)" : ""));
            // The same body limit of 10 bytes holds for every case.
            const Answer answer = parse(c.bytes, 10, piecewise, c.closeAfter);
            EXPECT_EQ(answer.state, c.state);
            EXPECT_EQ(answer.status, c.status);
            // The body is compared only for a complete answer; cases ending in any other state
            // leave it empty and unchecked.
            if (c.state == State::Complete) {
                EXPECT_EQ(answer.body, c.body);
            }
        }
    }
}

TEST(HttpAnswerParser, FindsHeadersWithoutRegardToCase)
{
    // A limit of 100 bytes leaves room for this answer, whose Content-Length 0 completes it
    // without close().
    HttpAnswerParser parser(100);
    ASSERT_EQ(
        parser.take(
            "HTTP/1.1 301 Moved\r\nlocation:  /moved/ \r\nX-A: 1\r\n\t  one \r\nX-A: 2\r\nContent-Length: "
            "0\r\n\r\n"),
        State::Complete);
    // Blanks around a value are dropped: "  /moved/ " reads back as "/moved/", and the name
    // matches without regard to case.
    EXPECT_EQ(parser.header("Location"), QByteArray("/moved/"));
    // With the field given twice the first occurrence is returned; its folded line joins it after
    // one blank, so "1" and "\t  one " give "1 one".
    EXPECT_EQ(parser.header("x-a"), QByteArray("1 one"));
    // A name not in the head reads back as an empty QByteArray.
    EXPECT_EQ(parser.header("Missing"), QByteArray());
}

// A carriage return that ends no line reads as a blank: in a value, and at the head of a line,
// which then goes on with the field before it instead of standing as a field of its own.
TEST(HttpAnswerParser, ReadsABareCarriageReturnAsABlank)
{
    // The "\r" before Location ends no line, so that line folds onto X-A; the "\r" inside X-B's
    // value is read as a blank.
    HttpAnswerParser parser(100);
    ASSERT_EQ(parser.take("HTTP/1.1 302 Found\r\nX-A: x\r\n\rLocation: /evil\r\nX-B: a\rb\r\nContent-Length: "
                          "0\r\n\r\n"),
              State::Complete);
    // The folded line is never a field of its own, so a lookup of Location finds nothing.
    EXPECT_EQ(parser.header("Location"), QByteArray());
    // The bare "\r" turns into the one blank joining the folded text to X-A's "x".
    EXPECT_EQ(parser.header("X-A"), QByteArray("x Location: /evil"));
    EXPECT_EQ(parser.header("X-B"), QByteArray("a b"));
}

} // namespace
} // namespace pb
