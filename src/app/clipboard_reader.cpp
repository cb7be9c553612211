#include "clipboard_reader.h"

#include <QClipboard>
#include <QGuiApplication>

QString ClipboardReader::text()
{
    return QGuiApplication::clipboard()->text();
}
