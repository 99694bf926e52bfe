#pragma once

#include <QString>

class QWidget;

// Starting the system's information tool from the about box. Where the tool
// lives is read from the system registry; both the registry and the start
// of another program are reached through these small interfaces.
namespace SysInfo {

enum class RootKey { LocalMachine };

struct KeyValue
{
    bool found = false;
    QString text; // empty when not found
};

class Registry
{
public:
    virtual ~Registry() = default;
    // One string value of a key under the root: found when the key opened
    // and the value was read as text; any other value counts as not found.
    virtual KeyValue getKeyValue(RootKey root, const QString &keyName, const QString &valueName) const = 0;
};

class Starter
{
public:
    virtual ~Starter() = default;
    // Starts the program the path names, in a normal window with the focus.
    // False when it could not be started.
    virtual bool start(const QString &program) = 0;
};

// The registry of this system. The program runs where there is none, so it
// finds nothing.
const Registry &systemRegistry();
// Starts programs as processes of their own.
Starter &systemStarter();

const QString &unavailableMessage();

// Starts the tool where the registry says it is; otherwise, or when the
// start fails, tells the user it is unavailable. True when it was started.
bool startSysInfo(QWidget *parent, const Registry &registry, Starter &starter);

} // namespace SysInfo
