/*
 * Opens the user-scope native settings store named pipecalc, owned by the caller.
 */
#include "ui/settings.h"

namespace settings {

std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
        QStringLiteral("pipecalc"), QStringLiteral("pipecalc"));
}

} // namespace settings
