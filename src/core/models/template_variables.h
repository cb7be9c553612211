#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The {name} placeholders of a prompt's content. A name is a non-empty run of ASCII letters,
// digits, "_" and "-", case-sensitive; anything else between braces is plain text.

// The names in the order of their first appearance, each once. Matches do not overlap:
// "{{name}}" gives name, "{a{b}}" gives b.
QStringList extractVariables(const QString &content);

// Replaces every "{name}" by its value, one variable after the other in the order given, each
// on the result of the one before; values are inserted verbatim. So a value holding the
// placeholder of a later variable has it replaced too, one of an earlier variable stays.
QString fillVariables(const QString &content,
                      const QList<std::pair<QString, QString>> &values);
