#pragma once

#include <QSettings>
#include <memory>

// The per-user settings store: the organisation's folder, the program's
// file name without extension as the application, the system's own format.
namespace UserSettings {
std::unique_ptr<QSettings> store();
} // namespace UserSettings
