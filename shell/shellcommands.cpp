// The main window's own commands, by the names of their menu entries.
#include "shell/commandmap.h"
#include "shell/documentcommands.h"
#include "shell/livepreview.h"
#include "shell/mainwindow.h"
#include "shell/menunames.h"
#include "shell/recentpages.h"

const CommandMap::ShellHandlers &CommandMap::shellHandlers()
{
    using namespace MenuName;
    static const ShellHandlers table = [] {
        ShellHandlers h{
            {mnuNew, [](MainWindow &w) { w.documents()->newPage(); }},
            {mnuopen, [](MainWindow &w) { w.documents()->open(); }},
            {mnuopenweb, [](MainWindow &w) { w.documents()->openFromWebPage(); }},
            {mnuSave, [](MainWindow &w) { w.documents()->saveAs(); }},
            {mnuprintcode, [](MainWindow &w) { w.documents()->printCode(); }},
            {mnumax, [](MainWindow &w) { w.maximizeBrowser(); }},
            {mnuExit, [](MainWindow &w) { w.close(); }},
            {mnucut, [](MainWindow &w) { w.cut(); }},
            {mnucopy, [](MainWindow &w) { w.copy(); }},
            {mnupaste, [](MainWindow &w) { w.paste(); }},
            {mnuaddtextfromfile, [](MainWindow &w) { w.documents()->addTextFromFile(); }},
            {mnuref, [](MainWindow &w) { w.reference(); }},
            {mnuundo, [](MainWindow &w) { w.undo(); }},
            {mnuredo, [](MainWindow &w) { w.redo(); }},
            {mnuselectall, [](MainWindow &w) { w.selectAll(); }},
            {mnufind, [](MainWindow &w) { w.findAndReplace(); }},
            {mnulivepreview, [](MainWindow &w) { w.livePreview()->setEnabled(isOn(QLatin1String(mnulivepreview))); }},
        };
        for (int i = 0; i < RecentPages::kMaxPages; ++i)
            h.insert(QLatin1String(mnurecent) + QString::number(i + 1), [i](MainWindow &w) { w.documents()->openRecentPage(i); });
        return h;
    }();
    return table;
}
