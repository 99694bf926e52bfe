#pragma once

#include "info/sysinfo.h"
#include "shell/kit/windowkit.h"

class PageHost;

// `frmAbout`, the about box: the program's title, version and description,
// and a button that starts the system's information tool.
class AboutWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    static const QString name;

    // Shows the box, or brings the open one to the front. The registry and
    // starter serve "System Info..." for as long as the box is open.
    static AboutWindow *open(PageHost &host, const SysInfo::Registry &registry = SysInfo::systemRegistry(),
                             SysInfo::Starter &starter = SysInfo::systemStarter());

private:
    AboutWindow(PageHost &host, const SysInfo::Registry &registry, SysInfo::Starter &starter);

    const SysInfo::Registry &m_registry;
    SysInfo::Starter &m_starter;
};
