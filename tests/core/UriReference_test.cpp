#include "core/UriReference.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

struct Resolution
{
    const char* reference;
    const char* target;
};

void expectResolved(const char* base, std::initializer_list<Resolution> cases)
{
    for (const Resolution& c : cases) {
        SCOPED_TRACE(std::string(base) + " + \"" + c.reference + "\"");
        EXPECT_EQ(resolveReference(base, c.reference), QByteArray(c.target));
    }
}

// RFC 3986's own examples, section 5.4.1 (normal) and 5.4.2 (abnormal), then what a redirect of
// the association's server may hold: escapes ("%41" is no "A"; "%2E%2E" no ".."), a stray "%",
// dot segments in an address with a server of its own.
TEST(ResolveReference, GivesTheTargetsOfTheStandardsExamplesWithEveryEscapeAsWritten)
{
    expectResolved(
        "http://a/b/c/d;p?q",
        {
            {"g:h", "g:h"},
            {"g", "http://a/b/c/g"},
            {"./g", "http://a/b/c/g"},
            {"g/", "http://a/b/c/g/"},
            {"/g", "http://a/g"},
            {"//g", "http://g"},
            {"?y", "http://a/b/c/d;p?y"},
            {"g?y", "http://a/b/c/g?y"},
            {"#s", "http://a/b/c/d;p?q#s"},
            {"g#s", "http://a/b/c/g#s"},
            {"g?y#s", "http://a/b/c/g?y#s"},
            {";x", "http://a/b/c/;x"},
            {"g;x", "http://a/b/c/g;x"},
            {"g;x?y#s", "http://a/b/c/g;x?y#s"},
            {"", "http://a/b/c/d;p?q"},
            {".", "http://a/b/c/"},
            {"./", "http://a/b/c/"},
            {"..", "http://a/b/"},
            {"../", "http://a/b/"},
            {"../g", "http://a/b/g"},
            {"../..", "http://a/"},
            {"../../", "http://a/"},
            {"../../g", "http://a/g"},
            // Abnormal.
            {"../../../g", "http://a/g"},
            {"../../../../g", "http://a/g"},
            {"/./g", "http://a/g"},
            {"/../g", "http://a/g"},
            {"g.", "http://a/b/c/g."},
            {".g", "http://a/b/c/.g"},
            {"g..", "http://a/b/c/g.."},
            {"..g", "http://a/b/c/..g"},
            {"./../g", "http://a/b/g"},
            {"./g/.", "http://a/b/c/g/"},
            {"g/./h", "http://a/b/c/g/h"},
            {"g/../h", "http://a/b/c/h"},
            {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
            {"g;x=1/../y", "http://a/b/c/y"},
            {"g?y/./x", "http://a/b/c/g?y/./x"},
            {"g?y/../x", "http://a/b/c/g?y/../x"},
            {"g#s/./x", "http://a/b/c/g#s/./x"},
            {"g#s/../x", "http://a/b/c/g#s/../x"},
            {"http:g", "http:g"}, // strict
            // Escapes and dot segments as a server writes them.
            {"%41", "http://a/b/c/%41"},
            {"final?n=J%E9r%F4me&x=%41%7e%2F&p=100%", "http://a/b/c/final?n=J%E9r%F4me&x=%41%7e%2F&p=100%"},
            {"%2E%2E/g", "http://a/b/c/%2E%2E/g"},
            {"100%/../g", "http://a/b/c/g"},
            {"http://a/s/x/../final", "http://a/s/final"},
            {"HTTP://a/s/./final", "HTTP://a/s/final"},
            {"//a/s/x/../final?%7e", "http://a/s/final?%7e"},
            // Not a scheme by the grammar: a path whose first segment holds a colon.
            {"1a:b", "http://a/b/c/1a:b"},
        });
}

// A base of a server alone (no path) puts a relative path below its root.
TEST(ResolveReference, PutsARelativePathBelowTheRootOfABaseWithoutAPath)
{
    expectResolved("http://a", {{"g", "http://a/g"}, {"./g/../h", "http://a/h"}, {"?y", "http://a?y"}});
}

} // namespace
} // namespace pb
