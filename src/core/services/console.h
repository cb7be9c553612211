#pragma once

#include <QString>

// One line on standard output, flushed at once. The services report their own failures here.
void printConsoleLine(const QString &line);
