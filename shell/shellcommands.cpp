// The main window's own commands, by the names of their menu entries.
#include "shell/commandmap.h"
#include "shell/mainwindow.h"
#include "shell/recentpages.h"

void CommandMap::addShellCommands(Handlers &h)
{
    h.insert(QStringLiteral("mnuNew"), [](MainWindow &w) { w.New(); });
    h.insert(QStringLiteral("mnuopen"), [](MainWindow &w) { w.Open(); });
    h.insert(QStringLiteral("mnuopenweb"), [](MainWindow &w) { w.OpenFromWebPage(); });
    h.insert(QStringLiteral("mnuSave"), [](MainWindow &w) { w.SaveAs(); });
    h.insert(QStringLiteral("mnuprintcode"), [](MainWindow &w) { w.PrintCode(); });
    h.insert(QStringLiteral("mnumax"), [](MainWindow &w) { w.MaximizeBrowser(); });
    h.insert(QStringLiteral("mnuExit"), [](MainWindow &w) { w.close(); });
    h.insert(QStringLiteral("mnucut"), [](MainWindow &w) { w.Cut(); });
    h.insert(QStringLiteral("mnucopy"), [](MainWindow &w) { w.Copy(); });
    h.insert(QStringLiteral("mnupaste"), [](MainWindow &w) { w.Paste(); });
    h.insert(QStringLiteral("mnuaddtextfromfile"), [](MainWindow &w) { w.AddTextFromFile(); });
    h.insert(QStringLiteral("mnuref"), [](MainWindow &w) { w.Reference(); });
    h.insert(QStringLiteral("mnuundo"), [](MainWindow &w) { w.Undo(); });
    h.insert(QStringLiteral("mnuredo"), [](MainWindow &w) { w.Redo(); });
    h.insert(QStringLiteral("mnuselectall"), [](MainWindow &w) { w.SelectAll(); });
    h.insert(QStringLiteral("mnufind"), [](MainWindow &w) { w.FindAndReplace(); });
    for (int i = 0; i < RecentPages::kMaxPages; ++i)
        h.insert(QStringLiteral("mnurecent%1").arg(i + 1), [i](MainWindow &w) { w.OpenRecentPage(i); });
}
