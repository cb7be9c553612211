#include "text_blocks.h"

QStringList TextBlocks::split(const QString &text, int blockLength)
{
    if (blockLength < 2 || text.size() <= blockLength)
        return {text};
    QStringList blocks;
    qsizetype start = 0;
    while (text.size() - start > blockLength) {
        const qsizetype limit = start + blockLength; // the block is text[start, end)
        // The last line break in the second half of the block, else the last blank.
        qsizetype end = text.lastIndexOf(QLatin1Char('\n'), limit);
        qsizetype next = end + 1; // the break itself is not shown
        if (end < start + blockLength / 2) {
            end = limit;
            while (end > start + blockLength / 2 && !text.at(end - 1).isSpace())
                --end;
            if (end <= start + blockLength / 2) {
                end = limit;
                if (text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
                    --end;
            }
            next = end;
        }
        blocks.append(text.mid(start, end - start));
        start = next;
    }
    blocks.append(text.mid(start));
    return blocks;
}
