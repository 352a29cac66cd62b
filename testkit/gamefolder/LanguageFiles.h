#pragma once

#include <QByteArray>

namespace standin {

// The language files of the package folder (Eyoda7698\lang\EN.lang and FR.lang): every message
// id the program shows and the captions of every window, as Windows-1252 INI text.
QByteArray englishLanguageFile();
QByteArray frenchLanguageFile();

} // namespace standin
