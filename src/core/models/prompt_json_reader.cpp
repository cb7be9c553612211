// The reader of the library file: a strict JSON parser for this one format that turns the
// bytes straight into prompts, without building a generic JSON tree first. It checks the
// whole text (syntax and UTF-8) before anything counts: a syntax error anywhere means no
// prompts at all, as a parse-then-convert reader would give.
//
// It reads from bytes in memory or from a device, a piece at a time: a large library then
// needs no second copy of its file in fresh memory, which costs more than parsing it. Each
// element of the array is parsed from bytes at hand; an element cut off by the end of the
// piece is parsed again once more bytes are read after it.

#include "prompt_fields.h"
#include "prompt_json.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Kind = PromptFields::Kind;

constexpr int maxDepth = 512;

class Reader
{
public:
    Reader(const QByteArray &utf8, const PromptJson::PromptSink &sink)
        : m_begin(utf8.constData()), m_p(m_begin), m_end(m_begin + utf8.size()), m_sink(sink)
    {
    }

    Reader(QIODevice &device, qsizetype pieceSize, const PromptJson::PromptSink &sink)
        : m_sink(sink), m_device(&device), m_pieceSize(std::max<qsizetype>(pieceSize, 1)),
          m_atEnd(false)
    {
        m_buffer.resize(m_pieceSize);
        m_begin = m_p = m_end = m_buffer.constData();
        while (m_end - m_begin < 3 && refill(m_begin)) {
            // enough bytes to tell a byte order mark
        }
    }

    PromptJson::ReadResult read();

    // Called each time the bytes read so far have been parsed as far as they go, before more
    // are read.
    void setBeforeRefill(std::function<void()> hook) { m_beforeRefill = std::move(hook); }

private:
    // Reading piece by piece. refill keeps the bytes from keep on at the front of the buffer
    // and reads more after them; false, setting m_atEnd, when no more came. Each step of the
    // reader runs through whole().
    bool refill(const char *keep);
    void skipWhiteSpaceAcrossPieces();
    template <typename Step>
    bool whole(Step step);

    // Syntax errors: remember the first one and make every caller unwind.
    bool fail(const char *at, const char *message)
    {
        if (!m_failed) {
            m_failed = true;
            m_errorAt = at;
            m_error = QString::fromLatin1(message);
        }
        return false;
    }

    void skipWhiteSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    bool expect(char c, const char *message)
    {
        skipWhiteSpace();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return fail(m_p, m_p < m_end ? message : "unexpected end of text");
    }
    bool literal(const char *word);

    struct StringSpan
    {
        const char *begin = nullptr;
        const char *end = nullptr;
        bool escapes = false;
        bool ascii = true;
    };
    bool scanString(StringSpan &span);
    QString decode(const StringSpan &span);
    Utf8Text unescape(const StringSpan &span, QByteArray &scratch);
    bool string(QString &out)
    {
        StringSpan span;
        if (!scanString(span))
            return false;
        out = decode(span);
        return true;
    }
    bool number(bool &isInteger);
    bool skipValue(int depth);

    bool field(PromptFields::Field &field);
    bool textField(PromptFields::Field &field, QByteArray &scratch);
    using TimeText = std::array<char16_t, 48>;
    bool timeField(PromptFields::Field &field, TimeText &text);
    bool tags(PromptFields &fields);
    bool tagText(QString &out);
    bool tagString(QString &out);
    std::string_view knownKey();
    bool object(PromptFields &fields);

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    const PromptJson::PromptSink &m_sink;
    bool m_failed = false;
    const char *m_errorAt = nullptr;
    QString m_error;

    QIODevice *m_device = nullptr;
    qsizetype m_pieceSize = 0;
    QByteArray m_buffer;
    bool m_atEnd = true;     // every byte of the input is in [m_begin, m_end)
    std::function<void()> m_beforeRefill;
    int m_lineAtBegin = 1;   // the place of m_begin in the whole input, for error positions
    int m_columnAtBegin = 1;

    // A library uses few distinct tags many times: each is decoded once and then shared.
    struct ViewHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, QString, ViewHash, std::equal_to<>> m_tags;
    QStringList m_tagScratch; // the tags of the object being read, copied out at their size
    Timestamp::ZoneDays m_zone;

    // The texts of the two times of the object being read; see timeField.
    TimeText m_createdAtText;
    TimeText m_updatedAtText;
    // The title and the content of the object being read, when they hold escapes; see
    // textField.
    QByteArray m_titleScratch;
    QByteArray m_contentScratch;
};

// Moves line and column (1-based, the column in characters) over the bytes. Every byte of a
// file read in pieces passes here once, so characters are counted many bytes at a time.
void advancePlace(const char *from, const char *to, int &line, int &column)
{
    const char *lineStart = from;
    for (const char *p = from; (p = static_cast<const char *>(std::memchr(p, '\n', size_t(to - p))));) {
        ++line;
        lineStart = ++p;
    }
    if (lineStart != from)
        column = 1;
    // A character is a byte that does not continue one (10xxxxxx).
    qsizetype continuationBytes = 0;
    const char *p = lineStart;
#if defined(__SSE2__)
    // Sixteen bytes at a time: as signed bytes, those that continue a character are below -64.
    // Each lane of counts counts up to 255 of them; the lanes are summed before they overflow.
    while (to - p >= 16) {
        __m128i counts = _mm_setzero_si128();
        for (int i = 0; i < 255 && to - p >= 16; ++i, p += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            counts = _mm_sub_epi8(counts, _mm_cmplt_epi8(x, _mm_set1_epi8(-64)));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        continuationBytes += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; to - p >= 8; p += 8) {
        quint64 x;
        std::memcpy(&x, p, 8);
        // Bit 7 of each byte set for a continuation byte; then the eight bits summed.
        const quint64 marks = (x & ~(x << 1) & 0x8080808080808080ULL) >> 7;
        continuationBytes += qsizetype((marks * 0x0101010101010101ULL) >> 56);
    }
    for (; p < to; ++p)
        continuationBytes += (uchar(*p) & 0xc0) == 0x80;
    column += int((to - lineStart) - continuationBytes);
}

bool Reader::refill(const char *keep)
{
    if (m_atEnd)
        return false;
    if (m_beforeRefill)
        m_beforeRefill();
    advancePlace(m_begin, keep, m_lineAtBegin, m_columnAtBegin);
    const qsizetype kept = m_end - keep;
    std::memmove(m_buffer.data(), keep, size_t(kept));
    if (m_buffer.size() - kept < m_pieceSize / 2 + 1)
        m_buffer.resize(std::max(m_buffer.size() * 2, kept + m_pieceSize));
    char *const base = m_buffer.data();
    const qint64 got = m_device->read(base + kept, m_buffer.size() - kept);
    m_begin = base;
    m_end = base + kept + std::max<qint64>(got, 0);
    m_p = m_begin;
    if (got <= 0)
        m_atEnd = true; // a read error ends the input too; the caller asks the device
    return got > 0;
}

void Reader::skipWhiteSpaceAcrossPieces()
{
    skipWhiteSpace();
    while (m_p == m_end && refill(m_p))
        skipWhiteSpace();
}

// Runs the step from the current place. When it fails, or ends with nothing after it among
// the bytes read so far, while the input goes on, the failure may only be for want of bytes:
// then more are read and the step runs again from the same place. A step that succeeds
// leaves m_p on the next byte that is not white space.
template <typename Step>
bool Reader::whole(Step step)
{
    for (;;) {
        const qsizetype start = m_p - m_begin;
        bool ok = step();
        if (ok)
            skipWhiteSpace();
        if (m_atEnd || (ok && m_p < m_end))
            return ok;
        m_failed = false;
        m_errorAt = nullptr;
        m_error.clear();
        refill(m_begin + start);
    }
}

bool Reader::literal(const char *word)
{
    const size_t length = std::strlen(word);
    if (size_t(m_end - m_p) >= length && std::memcmp(m_p, word, length) == 0) {
        m_p += length;
        return true;
    }
    return fail(m_p, "invalid literal");
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

#if !defined(__SSE2__)
// Eight bytes that need no attention in a string: ASCII, no control character, no quote, no
// backslash.
bool plainAscii8(const char *p)
{
    quint64 x;
    std::memcpy(&x, p, 8);
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto hasZero = [](quint64 v) { return (v - ones) & ~v & highs; };
    // The high bit of each byte of t is set when the byte without its high bit is >= 0x20.
    const quint64 t = (x & ~highs) + ones * 0x60;
    const quint64 notPrintableAscii = ~(t & ~x) & highs;
    return (notPrintableAscii | hasZero(x ^ (ones * '"')) | hasZero(x ^ (ones * '\\'))) == 0;
}
#endif

// The first byte from p on that needs attention in a string, or a place less than sixteen
// bytes before end from which the caller looks byte by byte.
const char *skipPlainAscii(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(x, lastControl), x);
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote),
                                                       _mm_cmpeq_epi8(x, backslash)),
                                          control);
        // The high bit of a byte of x marks a byte that is not ASCII.
        const unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(stop, x)));
        if (mask != 0)
            return p + __builtin_ctz(mask);
    }
#else
    while (end - p >= 8 && plainAscii8(p))
        p += 8;
#endif
    return p;
}

// Checks the string that starts at the opening quote; leaves m_p after the closing one.
bool Reader::scanString(StringSpan &span)
{
    ++m_p; // the opening quote
    span.begin = m_p;
    const char *p = m_p;
    for (;;) {
        p = skipPlainAscii(p, m_end);
        if (p >= m_end)
            return fail(p, "unterminated string");
        const unsigned char c = uchar(*p);
        if (c == '"')
            break;
        if (c == '\\') {
            span.escapes = true;
            if (m_end - p < 2)
                return fail(p, "unterminated string");
            switch (p[1]) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                p += 2;
                break;
            case 'u':
                if (m_end - p < 6 || !isHex(p[2]) || !isHex(p[3]) || !isHex(p[4]) || !isHex(p[5]))
                    return fail(p, "invalid escape sequence");
                p += 6;
                break;
            default:
                return fail(p, "invalid escape sequence");
            }
        } else if (c < 0x20) {
            return fail(p, "control character in string");
        } else if (c < 0x80) {
            ++p;
        } else {
            // Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF. Text in
            // other scripts runs without ASCII for a while: all of it is checked here.
            span.ascii = false;
            do {
                const unsigned char lead = uchar(*p);
                const qsizetype left = m_end - p;
                const auto cont = [&](int i) { return i < left && (uchar(p[i]) & 0xc0) == 0x80; };
                if (lead >= 0xe0 && lead <= 0xef && cont(1) && cont(2)
                    && !(lead == 0xe0 && uchar(p[1]) < 0xa0)
                    && !(lead == 0xed && uchar(p[1]) >= 0xa0)) {
                    p += 3;
                } else if (lead >= 0xc2 && lead <= 0xdf && cont(1)) {
                    p += 2;
                } else if (lead >= 0xf0 && lead <= 0xf4 && cont(1) && cont(2) && cont(3)
                           && !(lead == 0xf0 && uchar(p[1]) < 0x90)
                           && !(lead == 0xf4 && uchar(p[1]) >= 0x90)) {
                    p += 4;
                } else {
                    return fail(p, "invalid UTF-8");
                }
            } while (p < m_end && uchar(*p) >= 0x80);
        }
    }
    span.end = p;
    m_p = p + 1;
    return true;
}

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xef && uchar(bytes[1]) == 0xbb
           && uchar(bytes[2]) == 0xbf;
}

QString Reader::decode(const StringSpan &span)
{
    const qsizetype length = span.end - span.begin;
    if (span.ascii && !span.escapes)
        return QString::fromLatin1(span.begin, length);
    // QString::fromUtf8 drops a byte order mark at the start of its input, which here is a
    // character of the text (a tag may begin with U+FEFF), so such a text is decoded below.
    if (!span.escapes && !startsWithByteOrderMark(QByteArrayView(span.begin, length)))
        return QString::fromUtf8(span.begin, length);
    // Every escape and every UTF-8 sequence is at least as long in bytes as in UTF-16 units.
    QString out(length, Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const char *p = span.begin;
    while (p < span.end) {
        const unsigned char c = uchar(*p);
        if (c == '\\') {
            const char e = p[1];
            p += 2;
            switch (e) {
            case 'b': *o++ = u'\b'; break;
            case 'f': *o++ = u'\f'; break;
            case 'n': *o++ = u'\n'; break;
            case 'r': *o++ = u'\r'; break;
            case 't': *o++ = u'\t'; break;
            case 'u':
                // Each escape is one UTF-16 unit, so pairs and lone surrogates come out exact.
                *o++ = char16_t((hexValue(p[0]) << 12) | (hexValue(p[1]) << 8)
                                | (hexValue(p[2]) << 4) | hexValue(p[3]));
                p += 4;
                break;
            default: *o++ = char16_t(e); break; // " \ /
            }
        } else if (c < 0x80) {
            *o++ = c;
            ++p;
        } else if (c < 0xe0) {
            *o++ = char16_t(((c & 0x1f) << 6) | (p[1] & 0x3f));
            p += 2;
        } else if (c < 0xf0) {
            *o++ = char16_t(((c & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f));
            p += 3;
        } else {
            const char32_t code = ((c & 0x07) << 18) | ((p[1] & 0x3f) << 12)
                                  | ((p[2] & 0x3f) << 6) | (p[3] & 0x3f);
            *o++ = char16_t(0xd800 + ((code - 0x10000) >> 10));
            *o++ = char16_t(0xdc00 + ((code - 0x10000) & 0x3ff));
            p += 4;
        }
    }
    out.truncate(o - reinterpret_cast<char16_t *>(out.data()));
    return out;
}

// The string in the form a prompt keeps its texts (see Utf8Text), into scratch: a pair of
// escaped surrogates becomes its character's four bytes, a lone one the three of its unit.
Utf8Text Reader::unescape(const StringSpan &span, QByteArray &scratch)
{
    // No escape is shorter than what it gives: \uXXXX is six bytes for at most three, and
    // an escaped pair twelve for four.
    scratch.resize(span.end - span.begin);
    char *o = scratch.data();
    bool loneSurrogate = false;
    const char *p = span.begin;
    while (p < span.end) {
        const char *escape = static_cast<const char *>(std::memchr(p, '\\', size_t(span.end - p)));
        if (!escape)
            escape = span.end;
        std::memcpy(o, p, size_t(escape - p));
        o += escape - p;
        p = escape;
        if (p == span.end)
            break;
        const char e = p[1];
        p += 2;
        switch (e) {
        case 'b': *o++ = '\b'; continue;
        case 'f': *o++ = '\f'; continue;
        case 'n': *o++ = '\n'; continue;
        case 'r': *o++ = '\r'; continue;
        case 't': *o++ = '\t'; continue;
        case 'u': break;
        default: *o++ = e; continue; // " \ /
        }
        const auto unitAt = [](const char *h) {
            return char32_t((hexValue(h[0]) << 12) | (hexValue(h[1]) << 8) | (hexValue(h[2]) << 4)
                            | hexValue(h[3]));
        };
        char32_t code = unitAt(p);
        p += 4;
        if (QChar::isHighSurrogate(code) && span.end - p >= 6 && p[0] == '\\' && p[1] == 'u'
            && QChar::isLowSurrogate(unitAt(p + 2))) {
            code = QChar::surrogateToUcs4(char16_t(code), char16_t(unitAt(p + 2)));
            p += 6;
        }
        if (code < 0x80) {
            *o++ = char(code);
        } else if (code < 0x800) {
            *o++ = char(0xc0 | (code >> 6));
            *o++ = char(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            loneSurrogate = loneSurrogate || QChar::isSurrogate(code);
            *o++ = char(0xe0 | (code >> 12));
            *o++ = char(0x80 | ((code >> 6) & 0x3f));
            *o++ = char(0x80 | (code & 0x3f));
        } else {
            *o++ = char(0xf0 | (code >> 18));
            *o++ = char(0x80 | ((code >> 12) & 0x3f));
            *o++ = char(0x80 | ((code >> 6) & 0x3f));
            *o++ = char(0x80 | (code & 0x3f));
        }
    }
    const QByteArrayView bytes(scratch.constData(), o - scratch.constData());
    return Utf8Text(bytes, loneSurrogate || startsWithByteOrderMark(bytes));
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool Reader::number(bool &isInteger)
{
    const auto digit = [this] { return m_p < m_end && *m_p >= '0' && *m_p <= '9'; };
    isInteger = true;
    if (m_p < m_end && *m_p == '-')
        ++m_p;
    if (!digit())
        return fail(m_p, "invalid number");
    if (*m_p++ != '0') {
        while (digit())
            ++m_p;
    }
    if (m_p < m_end && *m_p == '.') {
        isInteger = false;
        ++m_p;
        if (!digit())
            return fail(m_p, "invalid number");
        while (digit())
            ++m_p;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        isInteger = false;
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        if (!digit())
            return fail(m_p, "invalid number");
        while (digit())
            ++m_p;
    }
    return true;
}

bool Reader::skipValue(int depth)
{
    skipWhiteSpace();
    if (m_p >= m_end)
        return fail(m_p, "unexpected end of text");
    if (depth > maxDepth)
        return fail(m_p, "too deeply nested");
    switch (*m_p) {
    case '"': {
        StringSpan span;
        return scanString(span);
    }
    case '{':
        ++m_p;
        skipWhiteSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        for (;;) {
            skipWhiteSpace();
            if (m_p >= m_end || *m_p != '"')
                return fail(m_p, m_p < m_end ? "expected a key" : "unexpected end of text");
            StringSpan key;
            if (!scanString(key) || !expect(':', "expected ':'") || !skipValue(depth + 1))
                return false;
            skipWhiteSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            return expect('}', "expected ',' or '}'");
        }
    case '[':
        ++m_p;
        skipWhiteSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        for (;;) {
            if (!skipValue(depth + 1))
                return false;
            skipWhiteSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            return expect(']', "expected ',' or ']'");
        }
    case 't':
        return literal("true");
    case 'f':
        return literal("false");
    case 'n':
        return literal("null");
    default: {
        bool isInteger;
        return number(isInteger);
    }
    }
}

// A text field: its kind, and its text when it is one.
bool Reader::field(PromptFields::Field &field)
{
    skipWhiteSpace();
    if (m_p < m_end && *m_p == '"') {
        field.kind = Kind::Text;
        return string(field.text);
    }
    if (m_p < m_end && *m_p == 'n') {
        field.kind = Kind::Null;
        return literal("null");
    }
    field.kind = m_p < m_end && *m_p == '[' ? Kind::Array : Kind::Other;
    return skipValue(1);
}

// The title or the content: its bytes as they are when it needs no unescaping, which is
// nearly always, else unescaped into scratch. Either stays until the prompt is made.
bool Reader::textField(PromptFields::Field &field, QByteArray &scratch)
{
    skipWhiteSpace();
    if (m_p >= m_end || *m_p != '"') {
        field.utf8.reset();
        return this->field(field);
    }
    StringSpan span;
    if (!scanString(span))
        return false;
    field.kind = Kind::Text;
    if (span.escapes) {
        field.utf8 = unescape(span, scratch);
    } else {
        const QByteArrayView bytes(span.begin, span.end - span.begin);
        field.utf8 = Utf8Text(bytes, startsWithByteOrderMark(bytes));
    }
    return true;
}

// A time's text is only parsed, never kept: plain ASCII text, the usual case, is widened into
// text instead of a new string on the heap. The field refers to text, which holds it until
// the prompt is made from the fields, before the next element is read.
bool Reader::timeField(PromptFields::Field &field, TimeText &text)
{
    skipWhiteSpace();
    if (m_p >= m_end || *m_p != '"')
        return this->field(field);
    StringSpan span;
    if (!scanString(span))
        return false;
    field.kind = Kind::Text;
    const qsizetype length = span.end - span.begin;
    if (span.escapes || !span.ascii || length > qsizetype(text.size())) {
        field.text = decode(span);
        return true;
    }
    std::copy(span.begin, span.end, text.begin());
    field.text = QString::fromRawData(reinterpret_cast<const QChar *>(text.data()), length);
    return true;
}

// Compact JSON text of a nested value: the source without white space between tokens.
QString compactText(const char *begin, const char *end)
{
    QByteArray out;
    out.reserve(end - begin);
    bool inString = false;
    for (const char *p = begin; p < end; ++p) {
        if (inString) {
            out.append(*p);
            if (*p == '\\')
                out.append(*++p);
            else if (*p == '"')
                inString = false;
        } else if (*p == '"') {
            inString = true;
            out.append(*p);
        } else if (*p != ' ' && *p != '\n' && *p != '\r' && *p != '\t') {
            out.append(*p);
        }
    }
    return QString::fromUtf8(out);
}

bool Reader::tagString(QString &out)
{
    constexpr qsizetype longestShared = 64;
    constexpr size_t mostShared = 65536;
    StringSpan span;
    if (!scanString(span))
        return false;
    const std::string_view bytes(span.begin, size_t(span.end - span.begin));
    if (span.escapes || qsizetype(bytes.size()) > longestShared) {
        out = decode(span);
        return true;
    }
    const auto found = m_tags.find(bytes);
    if (found != m_tags.end()) {
        out = found->second;
        return true;
    }
    out = decode(span);
    if (m_tags.size() < mostShared)
        m_tags.emplace(std::string(bytes), out);
    return true;
}

// One element of "tags" as text; see integerTagText and doubleTagText for numbers.
bool Reader::tagText(QString &out)
{
    skipWhiteSpace();
    if (m_p >= m_end)
        return fail(m_p, "unexpected end of text");
    const char *start = m_p;
    switch (*m_p) {
    case '"':
        return tagString(out);
    case 't':
        out = QStringLiteral("true");
        return literal("true");
    case 'f':
        out = QStringLiteral("false");
        return literal("false");
    case 'n':
        out = QStringLiteral("null");
        return literal("null");
    case '[':
    case '{':
        if (!skipValue(2))
            return false;
        out = compactText(start, m_p);
        return true;
    default:
        break;
    }
    bool isInteger;
    if (!number(isInteger))
        return false;
    if (isInteger) {
        qint64 value = 0;
        const auto [end, error] = std::from_chars(start, m_p, value);
        if (error == std::errc() && end == m_p) {
            out = integerTagText(value);
            return true;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(start, m_p, value);
    if (error == std::errc::result_out_of_range) {
        // Beyond the range of a double: infinite, or zero when the exponent is very negative.
        const char *e = std::find_if(start, m_p, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = e != m_p && e + 1 < m_p && e[1] == '-';
        const bool negative = *start == '-';
        out = tiny ? (negative ? QStringLiteral("-0.0") : QStringLiteral("0.0"))
                   : (negative ? QStringLiteral("-Infinity") : QStringLiteral("Infinity"));
        return true;
    }
    out = doubleTagText(value);
    return true;
}

bool Reader::tags(PromptFields &fields)
{
    skipWhiteSpace();
    fields.tags.clear();
    if (m_p >= m_end || *m_p != '[') {
        PromptFields::Field other;
        if (!field(other))
            return false;
        fields.tagsKind = other.kind;
        return true;
    }
    fields.tagsKind = Kind::Array;
    ++m_p;
    skipWhiteSpace();
    if (m_p < m_end && *m_p == ']') {
        ++m_p;
        return true;
    }
    m_tagScratch.clear();
    for (;;) {
        QString tag;
        if (!tagText(tag))
            return false;
        m_tagScratch.append(std::move(tag));
        skipWhiteSpace();
        if (m_p < m_end && *m_p == ',') {
            ++m_p;
            continue;
        }
        if (!expect(']', "expected ',' or ']'"))
            return false;
        fields.tags = QStringList(m_tagScratch.cbegin(), m_tagScratch.cend()); // no spare room
        return true;
    }
}

// One of the seven keys of a prompt, matched by its bytes with both quotes, which is how the
// library's writer gives them; m_p is then after it. Empty, with m_p unmoved, for any other
// key and for a key written otherwise (with an escape), which are read as strings.
std::string_view Reader::knownKey()
{
    const auto match = [this](std::string_view quoted) {
        if (m_end - m_p < qsizetype(quoted.size())
            || std::memcmp(m_p, quoted.data(), quoted.size()) != 0) {
            return std::string_view();
        }
        m_p += quoted.size();
        return quoted.substr(1, quoted.size() - 2);
    };
    if (m_end - m_p < 4) // "id", the shortest
        return {};
    switch (m_p[1]) {
    case 'i': return match("\"id\"");
    case 't': return m_p[2] == 'i' ? match("\"title\"") : match("\"tags\"");
    case 'c': return m_p[2] == 'o' ? match("\"content\"") : match("\"createdAt\"");
    case 'u': return match("\"updatedAt\"");
    case 'f': return match("\"favorite\"");
    default: return {};
    }
}

// One element that is an object: its seven keys into fields, anything else checked and skipped.
bool Reader::object(PromptFields &fields)
{
    ++m_p; // {
    skipWhiteSpace();
    if (m_p < m_end && *m_p == '}') {
        ++m_p;
        return true;
    }
    for (;;) {
        skipWhiteSpace();
        if (m_p >= m_end || *m_p != '"')
            return fail(m_p, m_p < m_end ? "expected a key" : "unexpected end of text");
        QByteArray decodedKey;
        std::string_view key = knownKey();
        if (key.empty()) {
            StringSpan keySpan;
            if (!scanString(keySpan))
                return false;
            key = std::string_view(keySpan.begin, size_t(keySpan.end - keySpan.begin));
            if (keySpan.escapes) {
                decodedKey = decode(keySpan).toUtf8();
                key = std::string_view(decodedKey.constData(), size_t(decodedKey.size()));
            }
        }
        if (!expect(':', "expected ':'"))
            return false;

        bool ok;
        if (key == "id") {
            ok = field(fields.id);
        } else if (key == "title") {
            ok = textField(fields.title, m_titleScratch);
        } else if (key == "content") {
            ok = textField(fields.content, m_contentScratch);
        } else if (key == "tags") {
            ok = tags(fields);
        } else if (key == "createdAt") {
            ok = timeField(fields.createdAt, m_createdAtText);
        } else if (key == "updatedAt") {
            ok = timeField(fields.updatedAt, m_updatedAtText);
        } else if (key == "favorite") {
            skipWhiteSpace();
            fields.favorite = m_p < m_end && *m_p == 't';
            ok = skipValue(1);
        } else {
            ok = skipValue(1);
        }
        if (!ok)
            return false;
        skipWhiteSpace();
        if (m_p < m_end && *m_p == ',') {
            ++m_p;
            continue;
        }
        return expect('}', "expected ',' or '}'");
    }
}

PromptJson::ReadResult Reader::read()
{
    PromptJson::ReadResult result;
    QString conversionError;
    bool converting = true;

    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xef\xbb\xbf", 3) == 0)
        m_p += 3; // a byte order mark
    skipWhiteSpaceAcrossPieces();
    bool ok;
    if (m_p < m_end && *m_p == '[') {
        ++m_p;
        skipWhiteSpaceAcrossPieces();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            ok = true;
        } else {
            for (int index = 1;; ++index) {
                PromptFields fields;
                bool isObject = false;
                ok = whole([&] {
                    skipWhiteSpace();
                    isObject = m_p < m_end && *m_p == '{' && converting;
                    if (!isObject)
                        return skipValue(1);
                    fields = PromptFields();
                    return object(fields);
                });
                if (!ok)
                    break;
                if (isObject) {
                    try {
                        m_sink(promptFromFields(std::move(fields), &m_zone));
                    } catch (const PromptFormatError &error) {
                        converting = false;
                        conversionError = QStringLiteral("element %1: %2")
                                              .arg(index)
                                              .arg(QString::fromUtf8(error.what()));
                    }
                } else if (converting) {
                    converting = false;
                    conversionError = QStringLiteral("element %1 is not an object").arg(index);
                }
                if (m_p < m_end && *m_p == ',') {
                    ++m_p;
                    continue;
                }
                ok = expect(']', "expected ',' or ']'");
                break;
            }
        }
    } else {
        ok = whole([this] { return skipValue(0); });
        if (ok && converting) {
            converting = false;
            conversionError = QStringLiteral("the JSON value is not an array");
        }
    }
    if (ok) {
        skipWhiteSpaceAcrossPieces();
        if (m_p < m_end)
            ok = fail(m_p, "unexpected text after the JSON value");
    }

    if (m_failed) {
        result.prompts.clear();
        result.error = m_error;
        result.errorLine = m_lineAtBegin;
        result.errorColumn = m_columnAtBegin;
        advancePlace(m_begin, m_errorAt, result.errorLine, result.errorColumn);
        return result;
    }
    result.complete = converting;
    result.error = conversionError;
    return result;
}

} // namespace

namespace PromptJson {

ReadResult readArray(const QByteArray &utf8)
{
    PromptList prompts;
    ReadResult result =
        Reader(utf8, [&prompts](Prompt &&prompt) { prompts.append(std::move(prompt)); }).read();
    if (result.errorLine == 0)
        result.prompts = std::move(prompts); // a syntax error leaves no prompts
    return result;
}

ReadResult readArray(const QByteArray &utf8, const PromptSink &sink)
{
    return Reader(utf8, sink).read();
}

ReadResult readArray(QIODevice &device, qsizetype pieceSize)
{
    return readArray(device, pieceSize, PiecesRead());
}

ReadResult readArray(QIODevice &device, qsizetype pieceSize, const PiecesRead &afterPiece)
{
    PromptList prompts;
    qsizetype handedOver = 0;
    const auto handOver = [&] {
        if (afterPiece && prompts.size() > handedOver) {
            handedOver = prompts.size();
            afterPiece(prompts);
        }
    };
    const PromptSink sink = [&prompts](Prompt &&prompt) { prompts.append(std::move(prompt)); };
    Reader reader(device, pieceSize, sink);
    reader.setBeforeRefill(handOver);
    ReadResult result = reader.read();
    if (result.errorLine == 0) {
        handOver();
        result.prompts = std::move(prompts); // a syntax error leaves no prompts
    }
    return result;
}

} // namespace PromptJson
