/*
 * Reads and writes the user's yes/no options in the per-user native settings store. Each call
 * builds its own QSettings through store(), so nothing is held between calls, and every option key
 * gets the prefix "Options/".
 */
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

namespace {
QString optionKey(const QString &key)
{
    return QStringLiteral("Options/") + key;
}
} // namespace

bool option(const QString &key, bool byDefault)
{
    return store()->value(optionKey(key), byDefault).toBool();
}

void setOption(const QString &key, bool on)
{
    store()->setValue(optionKey(key), on);
}

} // namespace UserSettings
