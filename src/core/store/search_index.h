#pragma once

#include "models/prompt.h"
#include "models/prompt_list.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <string>
#include <vector>

// The search text of every prompt (PromptFilter::searchText: title, "\n", content, "\n" and
// the tags joined with ",", lower-cased as QString::toLower does), packed into a few large
// byte blocks for a fast substring search. The library's texts take about as many bytes here
// as in the file, a third of a list of lower-cased QStrings.
//
// Each UTF-16 unit is written on its own, as one to three bytes in the form UTF-8 gives the
// characters below U+10000 (surrogates too, so a lone one from the file stays searchable).
// That form tells a unit's first byte from the others and no unit's bytes begin another's,
// so a needle occurs in a text exactly when its bytes occur in the text's bytes. Each text
// ends in the byte 0xff, which the form never makes: no match runs into the next prompt.
class SearchIndex
{
public:
    // Positions of prompts in the library, ascending.
    using Positions = QList<int>;

    // The bytes to look for: the query without surrounding white space, lower-cased. Empty
    // when the query searches nothing.
    static QByteArray needle(const QString &query);
    // The bytes of one prompt's search text, without the closing 0xff.
    static QByteArray textOf(const Prompt &prompt);

    SearchIndex() = default;
    explicit SearchIndex(const PromptList &prompts);

    qsizetype size() const { return m_size; }

    // Follow the library's edits, each at the position the library changed.
    void append(const Prompt &prompt);
    void replace(qsizetype position, const Prompt &prompt);
    void remove(qsizetype position);

    // The prompts whose text holds needle (not empty), looking at every text.
    Positions find(QByteArrayView needle) const;
    // The same, looking only at the candidates: for a needle that holds an earlier one.
    Positions findAmong(QByteArrayView needle, const Positions &candidates) const;
    // The same, knowing that the known hold it: for a needle held by an earlier one.
    Positions findIncluding(QByteArrayView needle, const Positions &known) const;

private:
    // Up to blockSize texts, each followed by 0xff at ends[k].
    struct Block
    {
        std::string bytes;
        std::vector<quint32> ends;
    };
    static constexpr int blockSize = 256;

    void locate(qsizetype position, qsizetype *block, qsizetype *local) const;
    void renumber();
    bool textHolds(const Block &block, qsizetype local, QByteArrayView needle) const;

    std::vector<Block> m_blocks;
    std::vector<qsizetype> m_firsts; // library position of each block's first text
    qsizetype m_size = 0;
};
