#pragma once

#include <QByteArray>
#include <QString>

namespace pb {

// Windows-1252, the code page of every INI file, server request and answer and of the names in
// the game executable. Characters it cannot hold become '?', as the ANSI calls do.
QByteArray toWin1252(const QString& text);
QString fromWin1252(const QByteArray& bytes);

// One byte of the code page as a character and back; byteOf returns '?' for characters outside it.
QChar win1252Char(unsigned char byte);
char win1252Byte(QChar ch);

} // namespace pb
