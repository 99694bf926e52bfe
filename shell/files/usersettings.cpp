#include "shell/files/usersettings.h"

#include "shell/files/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace UserSettings {

namespace {
// Where the settings go when their file cannot be used: a folder made anew
// for this run alone, gone with it.
QString runOnlyFile()
{
    static QTemporaryDir folder;
    return folder.path() + QStringLiteral("/settings.conf");
}

struct Place
{
    QString file;
    // Why the usual file is not used; empty when it is.
    QString refused;
};

Place place()
{
    const QString organization = QCoreApplication::organizationName();
    const QString application = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The folder the system keeps per-user settings in (or the one a test
    // gave QSettings), as QSettings itself names it.
    const QString base =
        QFileInfo(QSettings(QSettings::NativeFormat, QSettings::UserScope, organization).fileName()).path();
    const QString folder = base + QLatin1Char('/') + organization;
    const QString name = application + QStringLiteral(".conf");
    if (const QString why = ProgramFolder::othersOnTheWayTo(folder, name); !why.isEmpty())
        return {runOnlyFile(), QStringLiteral("Tagsmith keeps its settings for this run only: %1, so other users could "
                                              "put a link in place of the settings file %2.")
                                   .arg(why, QDir::toNativeSeparators(folder + QLatin1Char('/') + name))};
    return {folder + QLatin1Char('/') + name, QString()};
}

QString optionKey(const QString &key)
{
    return QStringLiteral("Options/") + key;
}
} // namespace

std::unique_ptr<QSettings> store()
{
    // The file by its name: the store reads no other file of the
    // organisation's folder.
    return std::make_unique<QSettings>(place().file, QSettings::NativeFormat);
}

QString notice()
{
    return place().refused;
}

QString folder()
{
    return QFileInfo(place().file).path();
}

bool option(const QString &key, bool byDefault)
{
    return store()->value(optionKey(key), byDefault).toBool();
}

void setOption(const QString &key, bool on)
{
    store()->setValue(optionKey(key), on);
}

} // namespace UserSettings
