#include "app_version.h"

AppVersion AppVersion::running()
{
    return {QStringLiteral(QUIPKEEPER_VERSION), QStringLiteral(QUIPKEEPER_BUILD_NUMBER)};
}
