// The main window's own commands, by the names of their menu entries.
#include "shell/commandmap.h"
#include "shell/documentcommands.h"
#include "shell/livepreview.h"
#include "shell/mainwindow.h"
#include "shell/menunames.h"
#include "shell/pagechecker.h"
#include "shell/previewwidths.h"
#include "shell/recentpages.h"
#include "shell/sourceview.h"
#include "shell/spellingmarks.h"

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
            {mnuwrap, [](MainWindow &w) { w.sourceView()->wrapLongLines(CommandMap::isOn(mnuwrap)); }},
            {mnupagecheck, [](MainWindow &w) { w.pageChecker()->setEnabled(CommandMap::isOn(mnupagecheck)); }},
            {mnuspelling, [](MainWindow &w) { w.spelling()->setEnabled(CommandMap::isOn(mnuspelling)); }},
            {mnulivepreview, [](MainWindow &w) { w.livePreview()->setEnabled(CommandMap::isOn(mnulivepreview)); }},
            {mnuwidthdesktop, [](MainWindow &w) { w.previewWidths()->choose(PreviewWidths::kDesktop); }},
            {mnuwidthtablet, [](MainWindow &w) { w.previewWidths()->choose(PreviewWidths::kTablet); }},
            {mnuwidthphone, [](MainWindow &w) { w.previewWidths()->choose(PreviewWidths::kPhone); }},
        };
        for (int i = 0; i < RecentPages::kMaxPages; ++i)
            h.insert(recentPageEntry(i), [i](MainWindow &w) { w.documents()->openRecentPage(i); });
        return h;
    }();
    return table;
}
