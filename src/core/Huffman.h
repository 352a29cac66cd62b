#pragma once

#include <QByteArray>

#include "core/Result.h"

namespace pb {

// HuffmanBlock: a static Huffman code over the 256 byte values, built for one block and stored in
// it. The layout is fixed by the enciphered texts the program keeps, so it is written byte by byte:
//
//   stored form      "HE0" CR, then the input unchanged (empty input, a single distinct byte
//                    value, or input the code would not make smaller)
//   compressed form  "HE3" CR, XOR of the input (1 byte), input length (4 bytes LE), number S of
//                    distinct values (2 bytes LE), S pairs (value, code length) in ascending value
//                    order, the codes' bits in ascending value order, then the data bits; bits fill
//                    each byte from its least significant bit, and each bit section ends on a
//                    whole byte.

// Codes of HuffmanDecode's failures.
enum HuffmanError
{
    HuffmanNotABlock = 1, // neither marker
    HuffmanCorrupt = 2,   // code table, data bits, length or checksum do not hold together
};

QByteArray HuffmanEncode(const QByteArray& input);

// The bytes the block holds. A compressed block must be whole: a code table that is no prefix
// code, data bits that lead nowhere, fewer bytes than its length says or a wrong checksum make
// it fail rather than give partial output.
Result<QByteArray> HuffmanDecode(const QByteArray& block);

} // namespace pb
