// INI files come from the package, the game folder and language files written by hand: any bytes
// must parse, and a write must always read back, whatever the file around it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pb::IniDocument document(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    (void)document.value(u"Settings", u"XRes");
    (void)document.value(u"", u"");

    document.setValue(u"Fz", u"k", u"v");
    if (document.value(u"fz", u"K") != QStringLiteral("v")) {
        std::abort();
    }
    return 0;
}
