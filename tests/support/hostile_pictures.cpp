#include "hostile_pictures.h"

#include <QtEndian>
#include <array>

namespace {
quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char b : bytes)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBig32(QByteArray &out, quint32 value)
{
    char be[4];
    qToBigEndian(value, be);
    out.append(be, 4);
}

void chunk(QByteArray &png, const char *type, const QByteArray &data)
{
    appendBig32(png, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    png += body;
    appendBig32(png, crc32(body));
}

// Deflate bits, least significant first; Huffman codes go most significant
// bit first.
class BitWriter {
public:
    void code(quint32 bits, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bit((bits >> i) & 1);
    }
    void bit(quint32 b)
    {
        m_byte |= quint8(b << m_used);
        if (++m_used == 8)
            flush();
    }
    QByteArray finish()
    {
        if (m_used > 0)
            flush();
        return m_out;
    }

private:
    void flush()
    {
        m_out.append(char(m_byte));
        m_byte = 0;
        m_used = 0;
    }
    QByteArray m_out;
    quint8 m_byte = 0;
    int m_used = 0;
};

// A zlib stream of `count` zero bytes, near deflate's best ratio: one block
// whose codes are a literal zero (2 bits), a copy of 258 bytes at distance 1
// (1 + 1 bits) and the end of the block (2 bits).
QByteArray zeros(qint64 count)
{
    BitWriter w;
    w.bit(1); // last block
    w.bit(0); // dynamic Huffman codes (10, read low bit first)
    w.bit(1);
    auto number = [&w](quint32 value, int bits) {
        for (int i = 0; i < bits; ++i)
            w.bit((value >> i) & 1);
    };
    number(286 - 257, 5); // literal and length codes up to 285
    number(1 - 1, 5);     // one distance code
    number(18 - 4, 4);    // code length codes given, in their odd order
    // The code length codes: 18 (runs of zeros) in 1 bit, 1 and 2 in 2 bits.
    const int order[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : order)
        number(symbol == 18 ? 1 : symbol == 1 || symbol == 2 ? 2 : 0, 3);
    const auto length1 = [&w] { w.code(0b10, 2); };
    const auto length2 = [&w] { w.code(0b11, 2); };
    const auto zeroRun = [&w, &number](int run) {
        w.code(0b0, 1);
        number(quint32(run - 11), 7);
    };
    // Literal 0: 2 bits, 1..255 unused, 256 (end): 2 bits, 257..284 unused,
    // 285 (length 258): 1 bit; distance code 0: 1 bit.
    length2();
    zeroRun(138);
    zeroRun(117);
    length2();
    zeroRun(28);
    length1();
    length1();
    // The codes, canonical: 285 is 0, literal 0 is 10, the end 11.
    const auto literalZero = [&w] { w.code(0b10, 2); };
    literalZero();
    qint64 left = count - 1;
    for (; left >= 258; left -= 258) {
        w.code(0b0, 1); // length 258
        w.code(0b0, 1); // distance 1
    }
    for (; left > 0; --left)
        literalZero();
    w.code(0b11, 2); // end of block
    QByteArray stream("\x78\x01", 2);
    stream += w.finish();
    // Adler-32 of zeros: a stays 1, b adds it once per byte.
    appendBig32(stream, quint32((count % 65521) << 16 | 1));
    return stream;
}
} // namespace

namespace TestSupport {
QByteArray emptyPng(QSize size, bool rgba)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBig32(header, quint32(size.width()));
    appendBig32(header, quint32(size.height()));
    header.append(char(rgba ? 8 : 1)); // bit depth
    header.append(char(rgba ? 6 : 3)); // RGBA, or paletted
    header.append(3, '\0');            // deflate, adaptive filters, no interlace
    chunk(png, "IHDR", header);
    if (!rgba) {
        chunk(png, "PLTE", QByteArray("\0\0\0\xff\xff\xff", 6));
        chunk(png, "tRNS", QByteArray(1, '\0')); // index 0 transparent
    }
    const qint64 rowBytes = rgba ? qint64(size.width()) * 4 : (qint64(size.width()) + 7) / 8;
    chunk(png, "IDAT", zeros((rowBytes + 1) * size.height()));
    chunk(png, "IEND", {});
    return png;
}

QByteArray largeSvg(QSize size)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<line x1=\"0\" y1=\"0\" x2=\"%1\" y2=\"%2\" stroke=\"black\"/></svg>")
        .arg(size.width())
        .arg(size.height())
        .toUtf8();
}
} // namespace TestSupport
