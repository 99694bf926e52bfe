#include "info/sysinfo.h"

#include "shell/kit/prompts.h"
#include "snippets/snippetkit.h"

#include <QFileInfo>
#include <QProcess>

namespace SysInfo {

namespace {
class NoRegistry : public Registry
{
public:
    KeyValue getKeyValue(RootKey, const QString &, const QString &) const override { return {}; }
};

class ProcessStarter : public Starter
{
public:
    bool start(const QString &program) override
    {
        // The whole text names the program: a path with blanks in it is one
        // path, not a command line.
        return QProcess::startDetached(program, {});
    }
};
} // namespace

const Registry &systemRegistry()
{
    static const NoRegistry registry;
    return registry;
}

Starter &systemStarter()
{
    static ProcessStarter starter;
    return starter;
}

const QString &unavailableMessage()
{
    static const QString message = QStringLiteral("System Information Is Unavailable At This Time");
    return message;
}

bool startSysInfo(QWidget *parent, const Registry &registry, Starter &starter)
{
    QString program;
    const KeyValue path = registry.getKeyValue(
        RootKey::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"));
    if (path.found) {
        program = path.text;
    } else {
        const KeyValue folder =
            registry.getKeyValue(RootKey::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                                 QStringLiteral("MSINFO"));
        // The tool file must be there; a folder of that name is no tool.
        const QString candidate = folder.text + QStringLiteral("/MSINFO32.EXE");
        if (folder.found && QFileInfo(candidate).isFile())
            program = candidate;
    }
    if (!program.isEmpty() && starter.start(program))
        return true;
    ShowMessage(parent, unavailableMessage(), SnippetKit::programTitle());
    return false;
}

} // namespace SysInfo
