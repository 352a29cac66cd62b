#include "core/Huffman.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace pb {

namespace {

constexpr std::uint16_t kNone = 0xFFFF;
constexpr int kHeaderSize = 11; // marker, checksum, length, count

const QByteArray kStoredMarker("HE0\r", 4);
const QByteArray kCompressedMarker("HE3\r", 4);

const QString kNotABlockText = QStringLiteral(
    "HuffmanDecode(): The data either was not compressed with HE3 or is corrupt (identification string "
    "not found)");

struct Node
{
    std::uint16_t parent = kNone;
    std::uint16_t child1 = kNone;
    std::uint16_t child0 = kNone;
    std::uint16_t value = kNone;
    std::int64_t weight = 0;
};

// Appends bits to a byte array, least significant bit of each byte first.
class BitWriter
{
public:
    explicit BitWriter(QByteArray& out) : m_out(out) {}

    void put(bool bit)
    {
        if (bit) {
            m_current = static_cast<std::uint8_t>(m_current | (1u << m_count));
        }
        if (++m_count == 8) {
            flush();
        }
    }

    // Fills the last byte with zero bits so the next section begins in a fresh byte.
    void finish()
    {
        if (m_count > 0) {
            flush();
        }
    }

private:
    void flush()
    {
        m_out.append(static_cast<char>(m_current));
        m_current = 0;
        m_count = 0;
    }

    QByteArray& m_out;
    std::uint8_t m_current = 0;
    int m_count = 0;
};

// HuffmanAssignCodes: depth first from the root, the bit-0 child before the bit-1 child. Depth is
// bounded by the 255 inner nodes, so the recursion stays shallow.
void HuffmanAssignCodes(const std::vector<Node>& nodes, std::uint16_t index, std::vector<bool>& path,
                        std::array<std::vector<bool>, 256>& codes)
{
    const Node& node = nodes[index];
    if (node.value != kNone) {
        codes[node.value] = path;
        return;
    }
    path.push_back(false);
    HuffmanAssignCodes(nodes, node.child0, path, codes);
    path.back() = true;
    HuffmanAssignCodes(nodes, node.child1, path, codes);
    path.pop_back();
}

// Joins the two lightest parentless nodes until one is left. The scan order and the tie rules
// (an equal weight never displaces a candidate) fix the codes, and with them the stored blocks.
void buildTree(std::vector<Node>& nodes, int leaves)
{
    for (int round = 1; round < leaves; ++round) {
        int a = -1;
        int b = -1;
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            if (nodes[i].parent != kNone) {
                continue;
            }
            if (a < 0) {
                a = i;
                continue;
            }
            if (b < 0) {
                b = i;
                continue;
            }
            const std::int64_t w = nodes[i].weight;
            const std::int64_t wA = nodes[a].weight;
            const std::int64_t wB = nodes[b].weight;
            if (w < wA && w < wB) {
                if (wA < wB) {
                    b = i;
                } else {
                    a = i;
                }
            } else if (w < wA) {
                a = i;
            } else if (w < wB) {
                b = i;
            }
        }
        const auto joined = static_cast<std::uint16_t>(nodes.size());
        Node inner;
        inner.weight = nodes[a].weight + nodes[b].weight;
        inner.child0 = static_cast<std::uint16_t>(a);
        inner.child1 = static_cast<std::uint16_t>(b);
        nodes[a].parent = joined;
        nodes[b].parent = joined;
        nodes.push_back(inner);
    }
}

Status corrupt(const char* what)
{
    return Status::failure(HuffmanCorrupt, QStringLiteral("HuffmanDecode(): The data is corrupt (%1)")
                                               .arg(QLatin1String(what)));
}

} // namespace

QByteArray HuffmanEncode(const QByteArray& input)
{
    const qsizetype n = input.size();
    const auto* in = reinterpret_cast<const unsigned char*>(input.constData());
    const QByteArray stored = kStoredMarker + input;
    // The length field has 32 bits; larger input can only be stored.
    if (n == 0 || static_cast<std::uint64_t>(n) > std::numeric_limits<std::uint32_t>::max()) {
        return stored;
    }

    std::array<std::int64_t, 256> counts{};
    std::uint8_t checksum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ++counts[in[i]];
        checksum ^= in[i];
    }

    std::vector<Node> nodes;
    nodes.reserve(511);
    for (int value = 0; value < 256; ++value) {
        if (counts[value] > 0) {
            Node leaf;
            leaf.value = static_cast<std::uint16_t>(value);
            leaf.weight = counts[value];
            nodes.push_back(leaf);
        }
    }
    const int distinct = static_cast<int>(nodes.size());
    buildTree(nodes, distinct);

    std::array<std::vector<bool>, 256> codes;
    std::vector<bool> path;
    HuffmanAssignCodes(nodes, static_cast<std::uint16_t>(nodes.size() - 1), path, codes);

    std::int64_t dataBits = 0;
    for (int value = 0; value < 256; ++value) {
        dataBits += counts[value] * static_cast<std::int64_t>(codes[value].size());
    }
    const std::int64_t dataBytes = (dataBits + 7) / 8;
    // Only the data bits are weighed against the input: a short text of many distinct bytes can
    // still give a compressed block longer than itself.
    if (dataBytes == 0 || dataBytes > n) {
        return stored;
    }

    QByteArray out;
    out.reserve(kHeaderSize + 2 * distinct + 256 * 32 + dataBytes);
    out += kCompressedMarker;
    out.append(static_cast<char>(checksum));
    const auto length = static_cast<std::uint32_t>(n);
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(static_cast<char>((length >> shift) & 0xFF));
    }
    out.append(static_cast<char>(distinct & 0xFF));
    out.append(static_cast<char>(distinct >> 8));
    for (int value = 0; value < 256; ++value) {
        if (counts[value] > 0) {
            out.append(static_cast<char>(value));
            out.append(static_cast<char>(codes[value].size()));
        }
    }

    BitWriter bits(out);
    for (int value = 0; value < 256; ++value) {
        for (const bool bit : codes[value]) {
            bits.put(bit);
        }
    }
    bits.finish();
    for (qsizetype i = 0; i < n; ++i) {
        for (const bool bit : codes[in[i]]) {
            bits.put(bit);
        }
    }
    bits.finish();
    return out;
}

Result<QByteArray> HuffmanDecode(const QByteArray& block)
{
    const QByteArray marker = block.left(4);
    if (marker == kStoredMarker) {
        return block.mid(4);
    }
    if (marker != kCompressedMarker) {
        return Status::failure(HuffmanNotABlock, kNotABlockText);
    }

    const auto* bytes = reinterpret_cast<const unsigned char*>(block.constData());
    const qsizetype size = block.size();
    if (size < kHeaderSize) {
        return corrupt("header");
    }
    const std::uint8_t checksum = bytes[4];
    const std::uint32_t length = bytes[5] | (bytes[6] << 8) | (bytes[7] << 16) |
                                 (static_cast<std::uint32_t>(bytes[8]) << 24);
    const int distinct = bytes[9] | (bytes[10] << 8);
    // The encoder never compresses empty input; a zero length here is a damaged block.
    if (length == 0) {
        return corrupt("length");
    }
    if (distinct < 1 || distinct > 256 || size < kHeaderSize + 2 * distinct) {
        return corrupt("code table");
    }

    // HuffmanTreeAddCode is folded into this loop: the code bits are read in ascending order of
    // byte value, whatever the order of the pairs.
    std::array<int, 256> codeLength{};
    std::int64_t codeBits = 0;
    for (int i = 0; i < distinct; ++i) {
        const int value = bytes[kHeaderSize + 2 * i];
        const int bitsOfCode = bytes[kHeaderSize + 2 * i + 1];
        if (bitsOfCode == 0 || codeLength[value] != 0) {
            return corrupt("code table");
        }
        codeLength[value] = bitsOfCode;
        codeBits += bitsOfCode;
    }
    const qsizetype codeStart = kHeaderSize + 2 * distinct;
    const qsizetype dataStart = codeStart + (codeBits + 7) / 8;
    if (size < dataStart) {
        return corrupt("code bits");
    }

    std::vector<Node> tree(1);
    tree.reserve(static_cast<std::size_t>(codeBits) + 1);
    std::int64_t bitAt = 0;
    for (int value = 0; value < 256; ++value) {
        std::size_t node = 0;
        for (int k = 0; k < codeLength[value]; ++k, ++bitAt) {
            if (tree[node].value != kNone) {
                return corrupt("code runs through another code"); // no prefix code
            }
            const bool bit = (bytes[codeStart + bitAt / 8] >> (bitAt % 8)) & 1;
            std::uint16_t& child = bit ? tree[node].child1 : tree[node].child0;
            if (child == kNone) {
                child = static_cast<std::uint16_t>(tree.size());
                Node fresh;
                fresh.parent = static_cast<std::uint16_t>(node);
                tree.push_back(fresh);
            }
            node = child;
        }
        if (codeLength[value] == 0) {
            continue;
        }
        if (tree[node].value != kNone || tree[node].child0 != kNone || tree[node].child1 != kNone) {
            return corrupt("code runs through another code");
        }
        tree[node].value = static_cast<std::uint16_t>(value);
    }

    // Every code has at least one bit, so the data bits bound what the length may claim; this
    // keeps a forged length from allocating more than the block could ever fill.
    const qsizetype dataBytes = size - dataStart;
    if (static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(dataBytes) * 8) {
        return corrupt("length");
    }
    QByteArray out;
    out.reserve(static_cast<qsizetype>(length));
    std::uint8_t sum = 0;
    std::size_t node = 0;
    for (qsizetype i = dataStart; i < size && out.size() < static_cast<qsizetype>(length); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            const std::uint16_t child = ((bytes[i] >> bit) & 1) ? tree[node].child1 : tree[node].child0;
            if (child == kNone) {
                return Status::failure(HuffmanCorrupt, kNotABlockText);
            }
            node = child;
            if (tree[node].value == kNone) {
                continue;
            }
            out.append(static_cast<char>(tree[node].value));
            sum ^= static_cast<std::uint8_t>(tree[node].value);
            node = 0;
            if (out.size() == static_cast<qsizetype>(length)) {
                break;
            }
        }
    }
    if (out.size() < static_cast<qsizetype>(length)) {
        return corrupt("data ends early");
    }
    if (sum != checksum) {
        return corrupt("checksum");
    }
    return out;
}

} // namespace pb
