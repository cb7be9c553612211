#include "running_version.h"

#include "platform/app_version.h"

#include <QTimer>

#include <exception>

namespace {
RunningVersion::Lookup chosenLookup;
}

RunningVersion::RunningVersion(QObject *parent) : QObject(parent)
{
    const Lookup lookup = chosenLookup ? chosenLookup : [] { return AppVersion::running().version; };
    QTimer::singleShot(0, this, [this, lookup] {
        QString version;
        try {
            version = lookup();
        } catch (const std::exception &) {
            return;
        }
        if (version == m_version)
            return;
        m_version = version;
        emit versionChanged();
    });
}

void RunningVersion::setLookup(Lookup lookup)
{
    chosenLookup = std::move(lookup);
}
