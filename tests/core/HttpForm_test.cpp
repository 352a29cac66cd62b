/*
 * Tests the form encoding of core/HttpForm: httpEncode and httpDecode for the Query and FormBody
 * encodings, and HttpForm with HttpUrl, which join key and value pairs into a form body or a page
 * address. Values go out as Windows-1252 bytes, and the two encodings differ in how they write a
 * blank and a bar.
 */
#include <gtest/gtest.h>

#include "core/HttpForm.h"

namespace pb {
namespace {

// One value and the bytes each of the two encodings must give for it.
struct EncodingCase
{
    const char* name;
    QString value;
    QByteArray query;
    QByteArray body;
};

// Each value must reach the server as one value, whatever it holds: these are the characters
// that would split a key, end the query, or be misread as another code page.
TEST(HttpForm, EncodesEveryReservedCharacterOfAValue)
{
    // In FormBody a blank becomes the raw byte 0xA7, so a typed section sign has to be escaped as
    // %A7 to stay apart from it; a bar is escaped in Query but left raw in FormBody.
    const EncodingCase cases[] = {
        {"plain", QStringLiteral("Driver01"), "Driver01", "Driver01"},
        {"blank", QStringLiteral("Spring Cup"), "Spring%20Cup",
         "Spring\xA7"
         "Cup"},
        {"ampersand", QStringLiteral("A&B"), "A%26B", "A%26B"},
        {"equals", QStringLiteral("x=1"), "x%3D1", "x%3D1"},
        {"percent plus hash", QStringLiteral("%+#"), "%25%2B%23", "%25%2B%23"},
        {"e acute as its 1252 byte", QStringLiteral("\u00e9t\u00e9"), "%E9t%E9", "%E9t%E9"},
        {"euro sign as 0x80", QStringLiteral("\u20ac"), "%80", "%80"},
        {"section sign typed by the driver", QStringLiteral("\u00a7"), "%A7", "%A7"},
        {"line break", QStringLiteral("a\r\nb"), "a%0D%0Ab", "a%0D%0Ab"},
        {"bar of the identity", QStringLiteral("0*1A|123"), "0*1A%7C123", "0*1A|123"},
        {"time text", QStringLiteral("01:02.03"), "01:02.03", "01:02.03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(httpEncode(c.value, HttpEncoding::Query), c.query);
        EXPECT_EQ(httpEncode(c.value, HttpEncoding::FormBody), c.body);
        // Every query text must decode back to exactly the value it came from.
        EXPECT_EQ(httpDecode(c.query, HttpEncoding::Query), c.value);
        if (c.value != QStringLiteral("\u00a7")) { // a typed "§" reads back as a blank, as on the server
            EXPECT_EQ(httpDecode(c.body, HttpEncoding::FormBody), c.value);
        }
    }
}

TEST(HttpForm, JoinsPairsInOrderAndBuildsThePageAddress)
{
    HttpForm form;
    // add returns the form, so pairs chain, and the integer 2 is written as its decimal text.
    form.add(QStringLiteral("rallye"), QStringLiteral("Spring Cup")).add(QStringLiteral("ES"), 2);
    EXPECT_EQ(form.encoded(HttpEncoding::FormBody), QByteArray("rallye=Spring\xA7"
                                                               "Cup&ES=2"));

    HttpForm hostile;
    // The ampersand and equals sign inside the value are escaped, so the server sees one pseudo
    // key holding "me&statut=0" and no statut key at all.
    hostile.add(QStringLiteral("pseudo"), QStringLiteral("me&statut=0")).add(QStringLiteral("ES"), 1);
    EXPECT_EQ(
        HttpUrl(QStringLiteral("http://h/x/"), QStringLiteral("public_post_split.asp"), hostile).encoded(),
        QByteArray("http://h/x/public_post_split.asp?pseudo=me%26statut%3D0&ES=1"));

    // Without a form the address is the base and page joined, with no "?".
    EXPECT_EQ(HttpUrl(QStringLiteral("http://h/"), QStringLiteral("date_heure.asp")).encoded(),
              QByteArray("http://h/date_heure.asp"));
}

} // namespace
} // namespace pb
