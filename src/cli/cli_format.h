#pragma once

#include "models/prompt.h"

#include <QString>

// The plain-text forms of prompts for people at a terminal.
namespace CliFormat {

// One line: a star for a favourite (else a blank), the id, the title and the tags, e.g.
// "* 3f2b…  Weekly report  [writing, work]". Line breaks and tabs in the title and tags
// become blanks, so each prompt stays one line.
QString listLine(const Prompt &prompt);

// Every field, then a blank line and the content as stored.
QString details(const Prompt &prompt);

// The text followed by one line feed unless it already ends with one.
QString asLines(const QString &text);

} // namespace CliFormat
