#include "shell/usersettings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace UserSettings {

std::unique_ptr<QSettings> store()
{
    const QString application = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(), application);
}

} // namespace UserSettings
