#include "search_index.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char textEnd = char(0xff);

// One UTF-16 unit as one to three bytes (the UTF-8 form of a character below U+10000).
void appendUnit(std::string &out, char16_t unit)
{
    if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xc0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3f));
    } else {
        out += char(0xe0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3f));
        out += char(0x80 | (unit & 0x3f));
    }
}

void appendUnits(std::string &out, QStringView text)
{
    for (const QChar c : text)
        appendUnit(out, c.unicode());
}

// Characters below U+10000 that lower-casing leaves as they are, whatever their context:
// the CJK symbols, kana, Hangul and CJK ideographs, and the fullwidth forms other than the
// capital letters. Texts in these scripts are indexed without going through toLower.
bool caseless(char32_t c)
{
    return (c >= 0x3000 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7a3)
           || (c >= 0xff01 && c <= 0xff20) || (c >= 0xff3b && c <= 0xff65);
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Lower-cases text kept as UTF-8 into out, as toLower would, while its characters are ASCII
// or caseless; false, with out as it was, at the first other one. For those characters the
// UTF-8 bytes are the index's bytes.
bool appendKnownLowered(std::string &out, QByteArrayView text)
{
    const size_t start = out.size();
    out.resize(start + size_t(text.size()));
    char *o = out.data() + start;
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
#if defined(__SSE2__)
        for (; end - p >= 16; p += 16, o += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            if (_mm_movemask_epi8(x) != 0)
                break; // not ASCII
            const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('A' - 1)),
                                                _mm_cmplt_epi8(x, _mm_set1_epi8('Z' + 1)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o),
                             _mm_add_epi8(x, _mm_and_si128(upper, _mm_set1_epi8('a' - 'A'))));
        }
        if (p == end)
            break;
#endif
        const uchar c = uchar(*p);
        if (c < 0x80) {
            *o++ = lowerAscii(char(c));
            ++p;
        } else if (c >= 0xe0 && c < 0xf0 && end - p >= 3
                   && caseless(char32_t(((c & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f)))) {
            *o++ = *p++;
            *o++ = *p++;
            *o++ = *p++;
        } else {
            out.resize(start);
            return false;
        }
    }
    return true;
}

// The same for a text held as UTF-16.
bool appendKnownLowered(std::string &out, QStringView text)
{
    const size_t start = out.size();
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out += lowerAscii(char(u));
        } else if (caseless(u)) {
            appendUnit(out, u);
        } else {
            out.resize(start);
            return false;
        }
    }
    return true;
}

// The search text of the prompt, lower-cased, onto out.
void appendText(std::string &out, const Prompt &prompt)
{
    const size_t start = out.size();
    bool known = appendKnownLowered(out, prompt.titleUtf8().bytes());
    if (known) {
        out += '\n';
        known = appendKnownLowered(out, prompt.contentUtf8().bytes());
    }
    if (known)
        out += '\n';
    for (qsizetype i = 0; known && i < prompt.tags().size(); ++i) {
        if (i > 0)
            out += ',';
        known = appendKnownLowered(out, QStringView(prompt.tags().at(i)));
    }
    if (known)
        return;
    // Lower-casing may depend on the whole text and change its length: do as the plain rule.
    out.resize(start);
    const QString text = prompt.title() + QLatin1Char('\n') + prompt.content() + QLatin1Char('\n')
                         + prompt.tags().join(QLatin1Char(','));
    appendUnits(out, text.toLower());
}

// The first place of needle (at least one byte) in [begin, end), or end.
const char *findBytes(const char *begin, const char *end, QByteArrayView needle)
{
    const qsizetype m = needle.size();
    const char *const n = needle.data();
    if (end - begin < m)
        return end;
    const char *const last = end - m; // the last place a match can start
    const char *p = begin;
#if defined(__SSE2__)
    if (m > 1) {
        // Sixteen places at once: those whose first and last bytes both fit.
        const __m128i first = _mm_set1_epi8(n[0]);
        const __m128i lastByte = _mm_set1_epi8(n[m - 1]);
        for (; last - p >= 15; p += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + m - 1));
            unsigned mask = unsigned(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, lastByte))));
            while (mask != 0) {
                const int bit = __builtin_ctz(mask);
                if (std::memcmp(p + bit + 1, n + 1, size_t(m - 2)) == 0)
                    return p + bit;
                mask &= mask - 1;
            }
        }
    }
#endif
    while (p <= last) {
        p = static_cast<const char *>(std::memchr(p, n[0], size_t(last - p + 1)));
        if (p == nullptr)
            return end;
        if (std::memcmp(p + 1, n + 1, size_t(m - 1)) == 0)
            return p;
        ++p;
    }
    return end;
}

} // namespace

QByteArray SearchIndex::needle(const QString &query)
{
    std::string bytes;
    appendUnits(bytes, query.trimmed().toLower());
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QByteArray SearchIndex::textOf(const Prompt &prompt)
{
    std::string bytes;
    appendText(bytes, prompt);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

SearchIndex::SearchIndex(const PromptList &prompts)
{
    m_blocks.reserve(size_t(prompts.size() / blockSize + 1));
    std::string scratch; // built here, then copied at its exact size
    auto prompt = prompts.begin();
    for (qsizetype start = 0; start < prompts.size(); start += blockSize) {
        Block block;
        scratch.clear();
        const qsizetype stop = std::min(prompts.size(), start + blockSize);
        block.ends.reserve(size_t(stop - start));
        for (qsizetype i = start; i < stop; ++i, ++prompt) {
            appendText(scratch, *prompt);
            block.ends.push_back(quint32(scratch.size()));
            scratch += textEnd;
        }
        block.bytes.assign(scratch);
        m_blocks.push_back(std::move(block));
    }
    m_size = prompts.size();
    renumber();
}

void SearchIndex::renumber()
{
    m_firsts.resize(m_blocks.size());
    qsizetype first = 0;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        m_firsts[b] = first;
        first += qsizetype(m_blocks[b].ends.size());
    }
}

void SearchIndex::locate(qsizetype position, qsizetype *block, qsizetype *local) const
{
    const auto after = std::upper_bound(m_firsts.cbegin(), m_firsts.cend(), position);
    *block = (after - m_firsts.cbegin()) - 1;
    *local = position - m_firsts[size_t(*block)];
}

void SearchIndex::append(const Prompt &prompt)
{
    if (m_blocks.empty() || m_blocks.back().ends.size() >= size_t(blockSize)) {
        m_blocks.emplace_back();
        m_firsts.push_back(m_size);
    }
    Block &block = m_blocks.back();
    appendText(block.bytes, prompt);
    block.ends.push_back(quint32(block.bytes.size()));
    block.bytes += textEnd;
    ++m_size;
}

void SearchIndex::replace(qsizetype position, const Prompt &prompt)
{
    qsizetype b, k;
    locate(position, &b, &k);
    Block &block = m_blocks[size_t(b)];
    const size_t start = k == 0 ? 0 : block.ends[size_t(k - 1)] + 1;
    std::string text;
    appendText(text, prompt);
    const qint64 delta = qint64(text.size()) - qint64(block.ends[size_t(k)] - start);
    block.bytes.replace(start, block.ends[size_t(k)] - start, text);
    for (size_t i = size_t(k); i < block.ends.size(); ++i)
        block.ends[i] = quint32(qint64(block.ends[i]) + delta);
}

void SearchIndex::remove(qsizetype position)
{
    qsizetype b, k;
    locate(position, &b, &k);
    Block &block = m_blocks[size_t(b)];
    const size_t start = k == 0 ? 0 : block.ends[size_t(k - 1)] + 1;
    const size_t length = block.ends[size_t(k)] + 1 - start;
    block.bytes.erase(start, length);
    block.ends.erase(block.ends.begin() + k);
    for (size_t i = size_t(k); i < block.ends.size(); ++i)
        block.ends[i] -= quint32(length);
    if (block.ends.empty())
        m_blocks.erase(m_blocks.begin() + b);
    --m_size;
    renumber();
}

bool SearchIndex::textHolds(const Block &block, qsizetype local, QByteArrayView needle) const
{
    const char *const base = block.bytes.data();
    const char *const begin = base + (local == 0 ? 0 : block.ends[size_t(local - 1)] + 1);
    const char *const end = base + block.ends[size_t(local)];
    return findBytes(begin, end, needle) != end;
}

SearchIndex::Positions SearchIndex::find(QByteArrayView needle) const
{
    Positions found;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const Block &block = m_blocks[b];
        const char *const base = block.bytes.data();
        const char *const end = base + block.bytes.size();
        size_t k = 0;
        for (const char *p = base; (p = findBytes(p, end, needle)) != end;) {
            // The match lies inside one text: the first whose end comes after it.
            const auto at = quint32(p - base);
            while (block.ends[k] < at)
                ++k;
            found.append(int(m_firsts[b] + qsizetype(k)));
            p = base + block.ends[k] + 1;
            ++k;
        }
    }
    return found;
}

SearchIndex::Positions SearchIndex::findAmong(QByteArrayView needle,
                                              const Positions &candidates) const
{
    Positions found;
    size_t b = 0;
    for (const int position : candidates) {
        while (b + 1 < m_blocks.size() && m_firsts[b + 1] <= position)
            ++b;
        if (textHolds(m_blocks[b], position - m_firsts[b], needle))
            found.append(position);
    }
    return found;
}

SearchIndex::Positions SearchIndex::findIncluding(QByteArrayView needle,
                                                  const Positions &known) const
{
    Positions found;
    found.reserve(known.size());
    auto next = known.cbegin();
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const qsizetype count = qsizetype(m_blocks[b].ends.size());
        for (qsizetype k = 0; k < count; ++k) {
            const int position = int(m_firsts[b] + k);
            if (next != known.cend() && *next == position) {
                found.append(position);
                ++next;
            } else if (textHolds(m_blocks[b], k, needle)) {
                found.append(position);
            }
        }
    }
    return found;
}
