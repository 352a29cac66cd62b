#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>

#include "core/Result.h"
#include "core/Ultra.h"

namespace pb {

// The cipher's inner layer, for Ultra.cpp and its tests: three keyed permutation tables of prime
// sizes chained in the manner of the RC4 output step, with ciphertext feedback into the first.
// Each call of UltraEncryptText or UltraDecryptText uses its own state.
struct UltraState
{
    std::array<std::uint16_t, 463> t1{};
    std::array<std::uint16_t, 251> t2{};
    std::array<std::uint16_t, 181> t3{};
    std::uint16_t i1 = 0, j1 = 0, i2 = 0, j2 = 0, i3 = 0, j3 = 0;
    std::uint8_t feedback = 0;
};

// Key setup. Only the first 463 bytes of key1 and the first 23 bytes of key2 take part; an empty
// key2 adds nothing. Fails when key1 is empty.
Status UltraInitKey(UltraState& state, const QByteArray& key1, const QByteArray& key2);

std::uint8_t UltraNextKeyByte(UltraState& state);
std::uint8_t UltraEncryptByte(UltraState& state, std::uint8_t plain);
std::uint8_t UltraDecryptByte(UltraState& state, std::uint8_t cipher);
void UltraEncryptBytes(UltraState& state, QByteArray& bytes);
void UltraDecryptBytes(UltraState& state, QByteArray& bytes);

// A new salt: its length L as the first byte, then L - 1 random bytes stirred by 16 passes of the
// cipher under random keys. Draws, in order: L, the L - 1 bytes, then 16 bytes of key per pass.
QByteArray UltraMakeSalt(const UltraRandom& random);

} // namespace pb
