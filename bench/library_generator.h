#pragma once

#include "models/prompt.h"

#include <QList>

// Realistic prompt libraries for benchmarks and manual tests: English and Chinese titles and
// bodies of varied length, a few tags each from a shared pool (some differing only in case),
// some {placeholders}, some favourites, creation times over two years with microseconds and
// update times on about half. The same count and seed always give the same library.
namespace LibraryGenerator {

QList<Prompt> generate(int count, quint32 seed = 20261215);

} // namespace LibraryGenerator
