#include "prompt_json.h"

#include <QIODevice>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Appends to a QByteArray through a raw pointer, growing it geometrically; far cheaper than
// QByteArray::append for every byte.
class Output
{
public:
    explicit Output(qsizetype expected) { m_buffer.resize(qMax<qsizetype>(expected, 64)); }

    // Makes room for at least n more bytes and returns where to write them.
    char *room(qsizetype n)
    {
        if (m_used + n > m_buffer.size())
            m_buffer.resize(qMax(m_buffer.size() * 2, m_used + n));
        return m_buffer.data() + m_used;
    }
    void commit(char *end) { m_used = end - m_buffer.data(); }

    void literal(const char *text, qsizetype length)
    {
        char *p = room(length);
        std::memcpy(p, text, size_t(length));
        commit(p + length);
    }
    template<qsizetype N>
    void literal(const char (&text)[N])
    {
        literal(text, N - 1);
    }

    qsizetype size() const { return m_used; }
    // Writes the bytes so far to the device and starts again with an empty buffer of the
    // same room; false when the device took fewer.
    bool writeTo(QIODevice &device)
    {
        const bool ok = device.write(m_buffer.constData(), m_used) == m_used;
        m_used = 0;
        return ok;
    }

    QByteArray take()
    {
        m_buffer.truncate(m_used);
        return std::move(m_buffer);
    }

    void string(const QString &text);
    void string(Utf8Text text);
    void timestamp(const Timestamp &time)
    {
        char *p = room(Timestamp::maxIsoLength + 2);
        *p++ = '"';
        p += time.writeIso(p);
        *p++ = '"';
        commit(p);
    }
    void prompt(const Prompt &prompt);

private:
    QByteArray m_buffer;
    qsizetype m_used = 0;
};

constexpr char hexDigits[] = "0123456789abcdef";

char *writeUnicodeEscape(char *p, char16_t unit)
{
    *p++ = '\\';
    *p++ = 'u';
    *p++ = hexDigits[(unit >> 12) & 0xf];
    *p++ = hexDigits[(unit >> 8) & 0xf];
    *p++ = hexDigits[(unit >> 4) & 0xf];
    *p++ = hexDigits[unit & 0xf];
    return p;
}

// The escape of a quote, a backslash or a control character below 0x20, as the file writes it.
inline char *writeAsciiEscape(char *out, char16_t c)
{
    *out++ = '\\';
    switch (c) {
    case '"': *out++ = '"'; break;
    case '\\': *out++ = '\\'; break;
    case '\b': *out++ = 'b'; break;
    case '\f': *out++ = 'f'; break;
    case '\n': *out++ = 'n'; break;
    case '\r': *out++ = 'r'; break;
    case '\t': *out++ = 't'; break;
    default: out = writeUnicodeEscape(out - 1, c); break;
    }
    return out;
}

// Four UTF-16 units (little-endian lanes) that are printable ASCII other than '"' and '\\'.
bool plainAscii4(quint64 x)
{
    constexpr quint64 ones = 0x0001000100010001ULL;
    constexpr quint64 lows = 0x0080008000800080ULL;
    constexpr quint64 highs = 0x8000800080008000ULL;
    const auto hasZero = [](quint64 v) { return (v - ones) & ~v & highs; };
    if ((x & 0xff80ff80ff80ff80ULL) != 0)
        return false; // a unit >= 0x80
    if (((x + ones * 0x60) & lows) != lows)
        return false; // a control character
    return (hasZero(x ^ (ones * '"')) | hasZero(x ^ (ones * '\\'))) == 0;
}

// A JSON string: UTF-8, with only what JSON demands escaped. Lone surrogates, which UTF-8
// cannot carry, become \uXXXX escapes so that the file stays valid UTF-8 and reads back exact.
void Output::string(const QString &text)
{
    const char16_t *unit = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = unit + text.size();
    constexpr qsizetype chunk = 4096; // units per step; each needs at most 6 bytes
    char *open = room(1);
    *open = '"';
    commit(open + 1);
    while (unit < end) {
        const char16_t *const stop = unit + qMin<qsizetype>(chunk, end - unit);
        char *p = room(6 * chunk + 8);
        while (unit < stop) {
            // Four plain ASCII units at a time: the common case of Latin text.
            while (stop - unit >= 4) {
                quint64 four;
                std::memcpy(&four, unit, 8);
                if (!plainAscii4(four))
                    break;
                const quint32 bytes = quint32((four & 0xff) | ((four >> 8) & 0xff00)
                                              | ((four >> 16) & 0xff0000) | ((four >> 24) & 0xff000000));
                std::memcpy(p, &bytes, 4);
                p += 4;
                unit += 4;
            }
            if (unit == stop)
                break;
            const char16_t c = *unit++;
            if (c < 0x80) {
                if (c >= 0x20 && c != '"' && c != '\\') {
                    *p++ = char(c);
                    continue;
                }
                p = writeAsciiEscape(p, c);
            } else if (c < 0x800) {
                *p++ = char(0xc0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3f));
            } else if (c < 0xd800 || c > 0xdfff) {
                *p++ = char(0xe0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3f));
                *p++ = char(0x80 | (c & 0x3f));
            } else if (c <= 0xdbff && unit < end && *unit >= 0xdc00 && *unit <= 0xdfff) {
                // A pair may straddle the chunk boundary: the room covers it.
                const char32_t code = 0x10000 + ((char32_t(c) - 0xd800) << 10) + (*unit++ - 0xdc00);
                *p++ = char(0xf0 | (code >> 18));
                *p++ = char(0x80 | ((code >> 12) & 0x3f));
                *p++ = char(0x80 | ((code >> 6) & 0x3f));
                *p++ = char(0x80 | (code & 0x3f));
            } else {
                p = writeUnicodeEscape(p, c);
            }
        }
        commit(p);
    }
    char *p = room(1);
    *p++ = '"';
    commit(p);
}

// A JSON string from a text in its kept form: its bytes, with only what JSON demands escaped,
// the same bytes as the QString writer gives. A special text's lone surrogates become \uXXXX
// escapes.
void Output::string(Utf8Text text)
{
    const char *p = text.bytes().data();
    const char *const end = p + text.size();
    const bool special = text.special();
    constexpr qsizetype chunk = 4096; // bytes per step; each needs at most 6
    char *open = room(1);
    *open = '"';
    commit(open + 1);
    while (p < end) {
        const char *const stop = p + qMin<qsizetype>(chunk, end - p);
        char *o = room(6 * chunk + 16);
        while (p < stop) {
#if defined(__SSE2__)
            // Sixteen bytes at a time, stored before they are looked at: the room covers them.
            const __m128i quote = _mm_set1_epi8('"');
            const __m128i backslash = _mm_set1_epi8('\\');
            const __m128i lastControl = _mm_set1_epi8(0x1f);
            const __m128i surrogateLead = _mm_set1_epi8(special ? char(0xed) : '"');
            while (stop - p >= 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(o), x);
                const __m128i attention = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                    _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(x, lastControl), x),
                                 _mm_cmpeq_epi8(x, surrogateLead)));
                const unsigned mask = unsigned(_mm_movemask_epi8(attention));
                const int plain = mask == 0 ? 16 : __builtin_ctz(mask);
                p += plain;
                o += plain;
                if (plain < 16)
                    break;
            }
            if (p == stop)
                break;
#endif
            const uchar c = uchar(*p);
            if (c >= 0x80) {
                if (c == 0xed && special && end - p >= 3 && uchar(p[1]) >= 0xa0) {
                    o = writeUnicodeEscape(o, char16_t(((c & 0x0f) << 12) | ((p[1] & 0x3f) << 6)
                                                       | (p[2] & 0x3f)));
                    p += 3; // may pass stop: the room covers it
                } else {
                    *o++ = char(c);
                    ++p;
                }
                continue;
            }
            ++p;
            if (c >= 0x20 && c != '"' && c != '\\') {
                *o++ = char(c);
                continue;
            }
            o = writeAsciiEscape(o, c);
        }
        commit(o);
    }
    char *close = room(1);
    *close++ = '"';
    commit(close);
}

void Output::prompt(const Prompt &prompt)
{
    literal("{\"id\":");
    string(prompt.id());
    literal(",\"title\":");
    string(prompt.titleUtf8());
    literal(",\"content\":");
    string(prompt.contentUtf8());
    literal(",\"tags\":[");
    bool first = true;
    for (const QString &tag : prompt.tags()) {
        if (!first)
            literal(",");
        first = false;
        string(tag);
    }
    literal("],\"createdAt\":");
    timestamp(prompt.createdAt());
    literal(",\"updatedAt\":");
    if (prompt.updatedAt())
        timestamp(*prompt.updatedAt());
    else
        literal("null");
    if (prompt.favorite())
        literal(",\"favorite\":true}");
    else
        literal(",\"favorite\":false}");
}

qsizetype expectedSize(const Prompt &prompt)
{
    qsizetype size = 160 + prompt.id().size() + prompt.titleUtf8().size()
                     + prompt.contentUtf8().size();
    for (const QString &tag : prompt.tags())
        size += tag.size() + 3;
    return size;
}

} // namespace

namespace PromptJson {

QByteArray write(const Prompt &prompt)
{
    Output out(expectedSize(prompt));
    out.prompt(prompt);
    return out.take();
}

QByteArray writeArray(const PromptList &prompts)
{
    qsizetype expected = 2;
    for (const Prompt &prompt : prompts)
        expected += expectedSize(prompt);
    Output out(expected);
    out.literal("[");
    bool first = true;
    for (const Prompt &prompt : prompts) {
        if (!first)
            out.literal(",");
        first = false;
        out.prompt(prompt);
    }
    out.literal("]");
    return out.take();
}

bool writeArray(QIODevice &device, const PromptList &prompts, qsizetype pieceSize)
{
    Output out(pieceSize + 4096);
    out.literal("[");
    bool first = true;
    for (const Prompt &prompt : prompts) {
        if (!first)
            out.literal(",");
        first = false;
        out.prompt(prompt);
        if (out.size() >= pieceSize && !out.writeTo(device))
            return false;
    }
    out.literal("]");
    return out.writeTo(device);
}

} // namespace PromptJson
