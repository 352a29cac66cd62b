#pragma once

// Every page the association's servers have, by the name the client asks for, with the requests
// the protocol defines for it: method and keys in order. The server answers by the page's kind and
// checks each request against its forms, so that a test catches a wrong request by looking at the
// log instead of repeating the key lists itself. Written from the protocol, not from the client,
// so that the two check each other.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

enum class PageKind
{
    File, // a text file of the fixed web server
    Connexion,
    Login,
    SignUpList,
    SignUp,
    News,
    Clock,
    OfficialList,
    CarChoice,
    Tarmac,
    OfficialInstall,
    PublicList,
    PublicInstall,
    Report,
    Live,
    Info,
};

struct PageEntry
{
    std::string_view name;
    PageKind kind;
    // Whether the page is also asked with the "public_" prefix of a public session. The others
    // exist under their one name only (several of which begin with "public_" themselves).
    bool alsoPublic;
};

// The page asked for (by its own name or its "public_" form), or nothing for a page the
// association's servers do not have.
const PageEntry* findPage(const std::string& name);

// The keys of a request in the order the page reads them: the query's, then a posted form's.
using KeyList = std::vector<std::string>;

// What is wrong with the request, measured against the forms the protocol defines for the page:
// an unknown page, a "public_" form where the page has none, a method the page does not take,
// keys missing, extra or out of order. Nothing when the request matches one of the forms.
std::optional<std::string> checkRequest(const std::string& method, const std::string& page,
                                        const KeyList& keys);

} // namespace standin
