/*
 * Implements PromptList's block storage: m_blocks holds the prompts in consecutive QLists,
 * m_starts the position of each block's first prompt, and m_size the total. placeOf finds a
 * prompt's block by binary search over m_starts, and at, iteratorAt, replace, insert and removeAt
 * all go through it. Each edit shifts the starts of later blocks to keep them in step.
 */
#include "prompt_list.h"

#include <algorithm>

PromptList::PromptList(const QList<Prompt> &prompts)
{
    // Cuts the prompts into full blocks with a shorter last one: 2500 prompts give starts 0, 1024,
    // 2048 and sizes 1024, 1024, 452.
    for (qsizetype from = 0; from < prompts.size(); from += blockSize) {
        m_starts.append(from);
        m_blocks.append(prompts.mid(from, blockSize));
    }
    m_size = prompts.size();
}

PromptList::PromptList(QList<Prompt> &&prompts)
{
    // A list of at most blockSize is moved in whole as the single block, without copying prompts;
    // a longer one is moved prompt by prompt through append.
    if (prompts.size() <= blockSize) {
        if (!prompts.isEmpty()) {
            m_starts.append(0);
            m_size = prompts.size();
            m_blocks.append(std::move(prompts));
        }
        return;
    }
    for (Prompt &prompt : prompts)
        append(std::move(prompt));
}

PromptList::PromptList(std::initializer_list<Prompt> prompts)
{
    for (const Prompt &prompt : prompts)
        append(prompt);
}

PromptList::Place PromptList::placeOf(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_size);
    // The block holding i is the one before the first start greater than i: with starts 0, 1024,
    // 2048 and i 1500, that is block 1, offset 476.
    const auto after = std::upper_bound(m_starts.cbegin(), m_starts.cend(), i);
    const qsizetype block = (after - m_starts.cbegin()) - 1;
    return {block, i - m_starts.at(block)};
}

PromptList::const_iterator PromptList::iteratorAt(qsizetype i) const
{
    if (i >= m_size)
        return end();
    const Place place = placeOf(i);
    return const_iterator(this, place.block, place.offset, i);
}

PromptList::const_iterator &PromptList::const_iterator::operator++()
{
    ++m_index;
    // Past a block's last prompt it moves to offset 0 of the next; past the last block m_block
    // equals m_blocks.size(), as in end().
    if (++m_offset == m_list->m_blocks.at(m_block).size()) {
        ++m_block;
        m_offset = 0;
    }
    return *this;
}

const Prompt &PromptList::at(qsizetype i) const
{
    const Place place = placeOf(i);
    return m_blocks.at(place.block).at(place.offset);
}

QList<Prompt> PromptList::mid(qsizetype position, qsizetype count) const
{
    QList<Prompt> prompts;
    // count shrinks with position, so mid(-3, 5) yields positions 0 and 1.
    if (position < 0) { // as QList::mid takes it
        count += position;
        position = 0;
    }
    const qsizetype end = std::min(m_size, position + count);
    if (position >= end)
        return prompts;
    prompts.reserve(end - position);
    for (auto it = iteratorAt(position); it.m_index < end; ++it)
        prompts.append(*it);
    return prompts;
}

QList<Prompt> PromptList::toList() const
{
    // A single block is returned as it is, sharing its data.
    if (m_blocks.size() == 1)
        return m_blocks.constFirst();
    QList<Prompt> prompts;
    prompts.reserve(m_size);
    for (const QList<Prompt> &block : m_blocks)
        prompts.append(block);
    return prompts;
}

void PromptList::append(Prompt &&prompt)
{
    if (m_blocks.isEmpty() || m_blocks.constLast().size() >= blockSize) {
        m_starts.append(m_size);
        m_blocks.append(QList<Prompt>());
        m_blocks.last().reserve(blockSize);
    }
    m_blocks.last().append(std::move(prompt));
    ++m_size;
}

void PromptList::shiftStarts(qsizetype fromBlock, qsizetype by)
{
    for (qsizetype block = fromBlock; block < m_starts.size(); ++block)
        m_starts[block] += by;
}

void PromptList::insert(qsizetype i, const Prompt &prompt)
{
    Q_ASSERT(i >= 0 && i <= m_size);
    // Inserting at the end goes through append, which fills the last block up to blockSize before
    // starting a new one.
    if (i == m_size) {
        append(Prompt(prompt));
        return;
    }
    const Place place = placeOf(i);
    QList<Prompt> &block = m_blocks[place.block];
    block.insert(place.offset, prompt);
    ++m_size;
    shiftStarts(place.block + 1, 1);
    // A block that doubled is split in two, so that a change keeps copying one small block.
    if (block.size() >= 2 * blockSize) {
        // A block of 2048 keeps its first 1024 prompts; the other 1024 form a new block starting
        // 1024 later.
        QList<Prompt> second = block.sliced(blockSize);
        block.resize(blockSize);
        m_blocks.insert(place.block + 1, std::move(second));
        m_starts.insert(place.block + 1, m_starts.at(place.block) + blockSize);
    }
}

void PromptList::replace(qsizetype i, const Prompt &prompt)
{
    const Place place = placeOf(i);
    m_blocks[place.block][place.offset] = prompt;
}

void PromptList::removeAt(qsizetype i)
{
    const Place place = placeOf(i);
    // A block about to empty is dropped with its start, so no block is ever empty.
    if (m_blocks.at(place.block).size() == 1) {
        m_blocks.removeAt(place.block);
        m_starts.removeAt(place.block);
        shiftStarts(place.block, -1);
    } else {
        m_blocks[place.block].removeAt(place.offset);
        shiftStarts(place.block + 1, -1);
    }
    --m_size;
}

void PromptList::remove(qsizetype i, qsizetype count)
{
    // Removing from the highest index down leaves the lower indexes still pointing at their
    // prompts.
    for (qsizetype n = count; n > 0; --n)
        removeAt(i + n - 1);
}

void PromptList::clear()
{
    m_blocks.clear();
    m_starts.clear();
    m_size = 0;
}

bool operator==(const PromptList &a, const PromptList &b)
{
    if (a.m_size != b.m_size)
        return false;
    // Equal starts mean equal block sizes, so comparing block by block suffices.
    if (a.m_starts == b.m_starts)
        return a.m_blocks == b.m_blocks; // a block shared by both compares at once
    return std::equal(a.begin(), a.end(), b.begin());
}
