#pragma once

#include "prompt.h"

#include <QList>

#include <algorithm>
#include <compare>
#include <initializer_list>
#include <iterator>

// Prompts in order, as a library holds them: kept in blocks of about blockSize prompts that
// copies share. Copying a list (a save's snapshot, a merge base) costs a pointer per block, and
// a change made while a copy lives copies the one block it touches instead of every prompt.
//
// Reading it is like reading a QList<Prompt>; it converts from one implicitly, and back with
// toList().
class PromptList
{
public:
    static constexpr qsizetype blockSize = 1024;

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Prompt;
        using difference_type = qsizetype;
        using pointer = const Prompt *;
        using reference = const Prompt &;

        const_iterator() = default;
        reference operator*() const { return m_list->m_blocks.at(m_block).at(m_offset); }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return m_list->at(m_index + n); }
        const_iterator &operator++();
        const_iterator operator++(int) { const_iterator was = *this; ++*this; return was; }
        const_iterator &operator--() { return *this = m_list->iteratorAt(m_index - 1); }
        const_iterator operator--(int) { const_iterator was = *this; --*this; return was; }
        const_iterator &operator+=(difference_type n) { return *this = m_list->iteratorAt(m_index + n); }
        const_iterator &operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_index - b.m_index; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.m_index <=> b.m_index; }

    private:
        friend class PromptList;
        const_iterator(const PromptList *list, qsizetype block, qsizetype offset, qsizetype index)
            : m_list(list), m_block(block), m_offset(offset), m_index(index) {}

        const PromptList *m_list = nullptr;
        qsizetype m_block = 0;
        qsizetype m_offset = 0;
        qsizetype m_index = 0;
    };
    using iterator = const_iterator;
    using value_type = Prompt;
    using size_type = qsizetype;

    PromptList() = default;
    PromptList(const QList<Prompt> &prompts);
    PromptList(QList<Prompt> &&prompts);
    PromptList(std::initializer_list<Prompt> prompts);

    qsizetype size() const { return m_size; }
    qsizetype count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const Prompt &at(qsizetype i) const;
    const Prompt &operator[](qsizetype i) const { return at(i); }
    const Prompt &first() const { return m_blocks.constFirst().constFirst(); }
    const Prompt &constFirst() const { return first(); }
    const Prompt &last() const { return m_blocks.constLast().constLast(); }
    const Prompt &constLast() const { return last(); }
    // The prompts from position on, at most count of them.
    QList<Prompt> mid(qsizetype position, qsizetype count) const;
    QList<Prompt> toList() const;
    bool contains(const Prompt &prompt) const { return std::find(begin(), end(), prompt) != end(); }

    const_iterator begin() const { return const_iterator(this, 0, 0, 0); }
    const_iterator end() const { return const_iterator(this, m_blocks.size(), 0, m_size); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void append(const Prompt &prompt) { insert(m_size, prompt); }
    void append(Prompt &&prompt);
    void insert(qsizetype i, const Prompt &prompt);
    void replace(qsizetype i, const Prompt &prompt);
    void removeAt(qsizetype i);
    void remove(qsizetype i, qsizetype count = 1);
    void clear();

    friend bool operator==(const PromptList &a, const PromptList &b);

private:
    struct Place
    {
        qsizetype block;
        qsizetype offset;
    };
    Place placeOf(qsizetype i) const;
    const_iterator iteratorAt(qsizetype i) const;
    void shiftStarts(qsizetype fromBlock, qsizetype by);

    QList<QList<Prompt>> m_blocks; // never an empty one
    QList<qsizetype> m_starts;     // the position of each block's first prompt
    qsizetype m_size = 0;
};
