#pragma once

#include <QString>

// The running build's version ("1.0.0", the CMake project version) and build number, as the
// build compiled them in.
struct AppVersion
{
    QString version;
    QString buildNumber;

    static AppVersion running();
};
