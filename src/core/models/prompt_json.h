#pragma once

#include "prompt.h"
#include "prompt_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

// The library file format: one compact JSON array of prompt objects, keys in a fixed order,
// non-ASCII written as UTF-8. QJsonDocument sorts keys, so the writer is our own.
namespace PromptJson {

// One prompt object, byte-exact.
QByteArray write(const Prompt &prompt);
// The whole array, byte-exact.
QByteArray writeArray(const PromptList &prompts);
// The same bytes written to the device pieceSize bytes or so at a time, so that a save never
// holds the whole text: a large library's file is as large again in fresh memory. False when
// the device took fewer bytes than it was given.
bool writeArray(QIODevice &device, const PromptList &prompts, qsizetype pieceSize = 256 * 1024);

struct ReadResult
{
    PromptList prompts; // the prompts converted before any failure, in order
    bool complete = false; // true when the whole text was one array and every element was read
    QString error;         // what went wrong, empty when complete
    int errorLine = 0;     // 1-based position of a syntax error, 0 when not a syntax error
    int errorColumn = 0;
};

// Reads an array of prompt objects. White space around the value is allowed. Stops at the
// first element that cannot be converted, keeping the ones before it.
ReadResult readArray(const QByteArray &utf8);

// Takes each prompt as the reader converts it.
using PromptSink = std::function<void(Prompt &&)>;

// Reads the same way but hands each prompt to sink as soon as it is converted, keeping
// none, so that a reader of a large library holds one prompt at a time. The prompts handed
// over are the whole array only when the result is complete; after a syntax error they
// count for nothing, as readArray would keep none of them.
ReadResult readArray(const QByteArray &utf8, const PromptSink &sink);

// Reads like readArray(utf8) from the device, pieceSize bytes at a time, so that the text is
// never held whole. A read error ends the input; the caller tells it from the device's error.
ReadResult readArray(QIODevice &device, qsizetype pieceSize = 256 * 1024);

// Is given the prompts read so far, in order; a syntax error found later makes them count for
// nothing, as it does for the prompts handed to a PromptSink.
using PiecesRead = std::function<void(const PromptList &readSoFar)>;

// Reads the same way, calling afterPiece on this thread each time the bytes read so far have
// been parsed and have added prompts, and at the end unless the text has a syntax error: a
// caller can show the first prompts of a large library while the rest is read.
ReadResult readArray(QIODevice &device, qsizetype pieceSize, const PiecesRead &afterPiece);

} // namespace PromptJson
