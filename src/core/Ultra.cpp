/*
 * Implements the ULTRA cipher. UltraInitKey keys three permutation tables in turn, each shuffled
 * from a digest of the one before. UltraNextKeyByte steps all three, each table's output stirring
 * the next table's step. Encryption and decryption both XOR with that key byte and feed the
 * ciphertext byte back into the first table, so a decrypting state only stays in step when it
 * starts freshly keyed and sees the same bytes in the same order. UltraEncryptText compresses the
 * text, wraps it in a salt and two check bytes, enciphers it and armours it; UltraTryDecryptText
 * undoes these steps and uses the check bytes to reject a wrong key.
 */
#include "core/Ultra.h"

#include <QRandomGenerator>

#include "core/Base64.h"
#include "core/Huffman.h"
#include "core/UltraCipher.h"

namespace pb {

namespace {

constexpr int kLineLength = 60;
constexpr int kSaltPasses = 16;
constexpr int kSaltKeyLength = 16;

// Sets the identity permutation, so after the shuffle a table's order depends only on its key
// bytes and the carried j.
template <std::size_t N>
void resetTable(std::array<std::uint16_t, N>& table)
{
    for (std::size_t k = 0; k < N; ++k) {
        table[k] = static_cast<std::uint16_t>(k);
    }
}

// One keyed shuffle pass; j carries over from table to table.
template <std::size_t N, typename KeyByte>
void shuffle(std::array<std::uint16_t, N>& table, unsigned& j, KeyByte keyByte)
{
    // j is not reset between tables, so t2's order also depends on where t1's shuffle left j, and
    // t3's on t2's.
    for (std::size_t k = 0; k < N; ++k) {
        const std::uint16_t t = table[k];
        j = (j + keyByte(k) + t) % N;
        table[k] = table[j];
        table[j] = t;
    }
}

// An RC4-style step with `stir` added to j. This ties the output to the previous table's byte, or
// to the feedback for t1. Entries of t1 go up to 462, so only the low byte is returned.
template <std::size_t N>
std::uint8_t outputStep(std::array<std::uint16_t, N>& table, std::uint16_t& i, std::uint16_t& j,
                        unsigned stir)
{
    i = static_cast<std::uint16_t>((i + 1) % N);
    j = static_cast<std::uint16_t>((j + table[i] + stir) % N);
    std::swap(table[i], table[j]);
    return static_cast<std::uint8_t>(table[(table[i] + table[j]) % N] & 0xFF);
}

// The whole part of r * range, kept within 0 .. range - 1 whatever the generator gives.
int draw(const UltraRandom& random, int range)
{
    const double r = random();
    // Example with range 224: r = 0.5 gives 112, and r = 1.2 gives 268.8, which is clamped to 223.
    if (!(r > 0.0)) { // also catches NaN
        return 0;
    }
    const double scaled = r * range;
    return scaled >= range ? range - 1 : static_cast<int>(scaled);
}

} // namespace

Status UltraInitKey(UltraState& state, const QByteArray& key1, const QByteArray& key2)
{
    if (key1.isEmpty()) {
        return Status::failure(UltraEmptyKey, QStringLiteral("The first cipher key is empty"));
    }
    const auto* k1 = reinterpret_cast<const unsigned char*>(key1.constData());
    const auto* k2 = reinterpret_cast<const unsigned char*>(key2.constData());
    const auto n1 = static_cast<std::size_t>(key1.size());
    const auto n2 = static_cast<std::size_t>(key2.size());

    // The same j is carried through all three shuffles.
    unsigned j = 0;
    resetTable(state.t1);
    shuffle(state.t1, j, [&](std::size_t k) { return unsigned(k1[k % n1]); });

    // Folds t1 into 17 bytes by XOR; these key t2. A short key1 is cycled by k % n1 over all 463
    // shuffle steps.
    std::array<std::uint8_t, 17> foldA{};
    for (std::size_t k = 0; k < state.t1.size(); ++k) {
        foldA[k % 17] ^= static_cast<std::uint8_t>(state.t1[k] & 0xFF);
    }
    resetTable(state.t2);
    shuffle(state.t2, j, [&](std::size_t k) { return unsigned(foldA[k % 17]); });

    std::array<std::uint8_t, 23> foldB{};
    for (std::size_t k = 0; k < state.t2.size(); ++k) {
        foldB[k % 23] ^= static_cast<std::uint8_t>(state.t2[k] & 0xFF);
    }
    // The check keeps k % n2 from dividing by zero; an empty key2 leaves foldB as t2's digest.
    if (n2 > 0) {
        for (std::size_t k = 0; k < foldB.size(); ++k) {
            foldB[k] ^= k2[k % n2];
        }
    }
    resetTable(state.t3);
    shuffle(state.t3, j, [&](std::size_t k) { return unsigned(foldB[k % 23]); });

    // Resets the indices and feedback, so every fresh key setup with the same keys gives the same
    // key stream.
    state.i1 = state.j1 = state.i2 = state.j2 = state.i3 = state.j3 = 0;
    state.feedback = 0;
    return Status::success();
}

std::uint8_t UltraNextKeyByte(UltraState& state)
{
    const std::uint8_t o1 = outputStep(state.t1, state.i1, state.j1, state.feedback);
    const std::uint8_t o2 = outputStep(state.t2, state.i2, state.j2, o1);
    const std::uint8_t o3 = outputStep(state.t3, state.i3, state.j3, o2);
    // The three bytes are summed modulo 256.
    return static_cast<std::uint8_t>(o1 + o2 + o3);
}

std::uint8_t UltraEncryptByte(UltraState& state, std::uint8_t plain)
{
    const std::uint8_t cipher = plain ^ UltraNextKeyByte(state);
    state.feedback = cipher;
    return cipher;
}

std::uint8_t UltraDecryptByte(UltraState& state, std::uint8_t cipher)
{
    const std::uint8_t key = UltraNextKeyByte(state);
    // The feedback takes the ciphertext byte, as in encryption, so both states move identically.
    state.feedback = cipher;
    return cipher ^ key;
}

void UltraEncryptBytes(UltraState& state, QByteArray& bytes)
{
    for (char& byte : bytes) {
        byte = static_cast<char>(UltraEncryptByte(state, static_cast<std::uint8_t>(byte)));
    }
}

void UltraDecryptBytes(UltraState& state, QByteArray& bytes)
{
    for (char& byte : bytes) {
        byte = static_cast<char>(UltraDecryptByte(state, static_cast<std::uint8_t>(byte)));
    }
}

QByteArray UltraMakeSalt(const UltraRandom& random)
{
    // draw gives 0 to 223, so the length is 32 to 255 and fits the first byte. The body holds the
    // other length - 1 bytes.
    const int length = 32 + draw(random, 224);
    QByteArray body(length - 1, '\0');
    for (char& byte : body) {
        byte = static_cast<char>(draw(random, 256));
    }
    UltraState state;
    // Each pass rekeys. Passes 3, 6, 9, 12 and 15 decrypt; they differ from encryption only in
    // which byte feeds back.
    for (int pass = 1; pass <= kSaltPasses; ++pass) {
        QByteArray key(kSaltKeyLength, '\0');
        for (char& byte : key) {
            byte = static_cast<char>(draw(random, 256));
        }
        (void)UltraInitKey(state, key, QByteArray()); // a 16-byte key is never empty
        if (pass % 3 == 0) {
            UltraDecryptBytes(state, body);
        } else {
            UltraEncryptBytes(state, body);
        }
    }
    return static_cast<char>(length) + body;
}

UltraRandom defaultUltraRandom()
{
    return [] { return QRandomGenerator::global()->generateDouble(); };
}

QByteArray UltraEncryptText(const QByteArray& text, const QByteArray& key1, const QByteArray& key2,
                            const UltraRandom& random)
{
    if (key1.isEmpty()) {
        return {};
    }
    const QByteArray block = HuffmanEncode(text);
    const QByteArray salt = UltraMakeSalt(random);
    // The salt's last two bytes are repeated at the end. For a salt of 40 bytes, plain[38] and
    // plain[39] reappear as the last two bytes.
    QByteArray plain = salt + block + salt.right(2);

    UltraState state;
    if (!UltraInitKey(state, key1, key2)) {
        return {};
    }
    UltraEncryptBytes(state, plain);
    return Base64EncodeLines(plain, kLineLength);
}

Result<QByteArray> UltraTryDecryptText(const QByteArray& message, const QByteArray& key1,
                                       const QByteArray& key2)
{
    UltraState state;
    if (Status keyed = UltraInitKey(state, key1, key2); !keyed) {
        return keyed;
    }
    QByteArray plain = Base64Decode(message);
    if (plain.isEmpty()) {
        return Status::failure(UltraNotAMessage, QStringLiteral("The enciphered text holds nothing"));
    }
    UltraDecryptBytes(state, plain);

    const qsizetype size = plain.size();
    const qsizetype saltLength = static_cast<unsigned char>(plain[0]);
    const Status wrongKey = Status::failure(UltraWrongKey, QStringLiteral("The text does not decipher with "
                                                                          "these keys"));
    // A wrong key scrambles the length byte, which then often claims more than the message holds.
    if (saltLength > size - 2) {
        return wrongKey;
    }
    // A length below 2 would index before plain[0] in the check below.
    if (saltLength < 2) {
        return Status::failure(UltraNotAMessage, QStringLiteral("The enciphered text has no salt"));
    }
    // Example with L = 40 and size = 100: plain[99] must equal plain[39] and plain[98] must equal
    // plain[38]. The block is then mid(40, 58).
    if (plain[size - 1] != plain[saltLength - 1] || plain[size - 2] != plain[saltLength - 2]) {
        return wrongKey;
    }
    Result<QByteArray> text = HuffmanDecode(plain.mid(saltLength, size - saltLength - 2));
    if (!text) {
        // The Huffman failure keeps its message but takes the UltraDamagedBlock code.
        return Status::failure(UltraDamagedBlock, text.status().message());
    }
    return text;
}

QByteArray UltraDecryptText(const QByteArray& message, const QByteArray& key1, const QByteArray& key2)
{
    // Every failure becomes the empty text, which cannot be told from an enciphered empty text.
    return UltraTryDecryptText(message, key1, key2).valueOr(QByteArray());
}

} // namespace pb
