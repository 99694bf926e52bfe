#pragma once

#include <QSettings>
#include <memory>

// The per-user settings store: the organisation's folder, the program's
// file name without extension as the application, the system's own format.
// Its file is used only where nobody but this user can change it or the
// way to it, and never through a link; else the settings are kept for this
// run only, in a file of the run's own.
namespace UserSettings {
std::unique_ptr<QSettings> store();

// Non-empty when the settings file cannot be used; says why, and that the
// settings are kept for this run only.
QString notice();

// The folder the settings file lies in: where other per-user records of the
// program go beside it (in a folder of their own). For settings kept for
// this run only, the run's own folder.
QString folder();

// A yes/no choice of the user's, kept under "Options/<key>": what the
// checkable entries of the menus remember from one run to the next.
bool option(const QString &key, bool byDefault);
void setOption(const QString &key, bool on);
} // namespace UserSettings
