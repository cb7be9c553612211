// Fuzzes the library file reader, then checks that reading the same bytes from a device in
// small pieces gives the same result, and that what it read survives a round trip:
// write -> read gives the same prompts, and writing those again gives the same bytes.

#include "models/prompt_json.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A zone with daylight saving, so that local times meet gaps and repeated hours.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const PromptJson::ReadResult read = PromptJson::readArray(input);
    check(read.complete == read.error.isEmpty(), "error text iff incomplete");
    check(read.errorLine == 0 || (read.prompts.isEmpty() && read.errorColumn > 0),
          "a syntax error keeps no prompts and has a position");

    QByteArray copy = input;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    const qsizetype pieceSize = size > 0 ? 1 + data[0] % 16 : 1;
    const PromptJson::ReadResult pieces = PromptJson::readArray(device, pieceSize);
    check(pieces.complete == read.complete && pieces.error == read.error
              && pieces.errorLine == read.errorLine && pieces.errorColumn == read.errorColumn
              && pieces.prompts.size() == read.prompts.size(),
          "reading in pieces gives the same result");
    for (qsizetype i = 0; i < read.prompts.size(); ++i) {
        // Missing creation times are filled in with the time of reading.
        check(pieces.prompts[i].copyWith({.createdAt = Timestamp()})
                  == read.prompts[i].copyWith({.createdAt = Timestamp()}),
              "reading in pieces gives the same prompts");
    }

    const QByteArray written = PromptJson::writeArray(read.prompts);
    const PromptJson::ReadResult back = PromptJson::readArray(written);
    check(back.complete, "written text reads back completely");
    check(back.prompts == read.prompts, "read back equals what was written");
    check(PromptJson::writeArray(back.prompts) == written, "second write gives the same bytes");
    return 0;
}
