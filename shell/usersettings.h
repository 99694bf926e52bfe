#pragma once

#include <QSettings>
#include <memory>

// The per-user settings store: the organisation's folder, the program's
// file name without extension as the application, the system's own format.
namespace UserSettings {
std::unique_ptr<QSettings> store();

// A yes/no choice of the user's, kept under "Options/<key>": what the
// checkable entries of the menus remember from one run to the next.
bool option(const QString &key, bool byDefault);
void setOption(const QString &key, bool on);
} // namespace UserSettings
