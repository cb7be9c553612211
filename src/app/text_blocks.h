#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Cuts a very long text into blocks that the card lays out one at a time, so that a content of
// a megabyte never holds the window up: laying out a whole megabyte in one text item takes
// about a second. A block ends at a line break where possible (the break itself is left out,
// since each block starts on a new line), else after a blank, else at the length limit
// (never between the two halves of a surrogate pair).
class TextBlocks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Texts up to this length are shown as one block.
    static constexpr int defaultBlockLength = 16 * 1024;

    Q_INVOKABLE static QStringList split(const QString &text, int blockLength = defaultBlockLength);
};
