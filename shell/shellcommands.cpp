// The main window's own commands, by the names of their menu entries.
#include "shell/commandmap.h"
#include "shell/window/documentcommands.h"
#include "shell/editor/findwindow.h"
#include "shell/preview/livepreview.h"
#include "shell/preview/previewedit.h"
#include "shell/preview/maxbrowser.h"
#include "shell/kit/menunames.h"
#include "shell/window/pagechecker.h"
#include "shell/preview/previewwidths.h"
#include "shell/files/recentpages.h"
#include "shell/editor/sourceeditor.h"
#include "shell/editor/sourceview.h"
#include "shell/editor/spellingmarks.h"
#include "shell/window/welcome.h"
#include "shell/kit/windowkit.h"

#include <QApplication>
#include <QClipboard>

namespace {
// The clipboard is emptied before the text is set, so data that an earlier copy left there in
// other formats does not stay beside the new text.
void copy(SourceEditor *editor)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(editor->selectedSourceText());
}

// Copying has to come first: replacing the selection with the empty text through InsertAtCaret
// removes it, and with it what there was to copy.
void cut(SourceEditor *editor)
{
    copy(editor);
    editor->InsertAtCaret(QString());
}

void paste(SourceEditor *editor)
{
    // A clipboard without text gives the empty text, which still replaces
    // the selection.
    editor->InsertAtCaret(QApplication::clipboard()->text());
}

// While the user edits text in the preview, the clipboard commands work
// there; true when the command went to the preview.
bool inPreview(const CommandMap::ShellParts &p, QWebEnginePage::WebAction action)
{
    // With no preview editor, or when it does not take the action, this is false and the caller
    // works on the source editor instead.
    return p.previewEdit && p.previewEdit->handle(action);
}

void findAndReplace(const CommandMap::ShellParts &p)
{
    // The factory keeps its own copy of the parts, so it still holds them whenever the registry
    // calls it to make the window under the given name.
    WindowKit::Registry::instance().show<FindWindow>(QLatin1String(FindWindow::kName), [p] {
        return new FindWindow(p.editor, p.window);
    });
}

void maximizeBrowser(const CommandMap::ShellParts &p)
{
    WindowKit::Registry::instance().show<MaxBrowserWindow>(QLatin1String(MaxBrowserWindow::kName),
                                                           [p] { return new MaxBrowserWindow(p.window); });
}
} // namespace

// The table is built on the first call by a lambda run at once; a function-local static is
// initialized only once, even when calls race, and each later call returns that same table.
const CommandMap::ShellHandlers &CommandMap::shellHandlers()
{
    using namespace MenuName;
    using Parts = const ShellParts &;
    static const ShellHandlers table = [] {
        // The switch entries read their own checked state through isOn and pass it on, so each
        // handler sets its part to what the menu now shows rather than flipping it.
        ShellHandlers h{
            {mnuNew, [](Parts p) { p.documents->newPage(); }},
            {mnuopen, [](Parts p) { p.documents->open(); }},
            {mnuopenweb, [](Parts p) { p.documents->openFromWebPage(); }},
            {mnuSave, [](Parts p) { p.documents->saveAs(); }},
            {mnuprintcode, [](Parts p) { p.documents->printCode(); }},
            {mnumax, [](Parts p) { maximizeBrowser(p); }},
            {mnuExit, [](Parts p) { p.window->close(); }},
            // Text edited in the preview takes its clipboard keys there.
            {mnucut, [](Parts p) { if (!inPreview(p, QWebEnginePage::Cut)) cut(p.editor); }},
            {mnucopy, [](Parts p) { if (!inPreview(p, QWebEnginePage::Copy)) copy(p.editor); }},
            {mnupaste, [](Parts p) { if (!inPreview(p, QWebEnginePage::Paste)) paste(p.editor); }},
            {mnuaddtextfromfile, [](Parts p) { p.documents->addTextFromFile(); }},
            {mnuref, [](Parts p) { WelcomeWindow::bringUp(p.window, p.notices); }},
            {mnuundo, [](Parts p) { p.editor->undo(); }},
            {mnuredo, [](Parts p) { p.editor->redo(); }},
            {mnuselectall, [](Parts p) { if (!inPreview(p, QWebEnginePage::SelectAll)) p.editor->selectWholeText(); }},
            {mnufind, [](Parts p) { findAndReplace(p); }},
            {mnuwrap, [](Parts p) { p.sourceView->wrapLongLines(CommandMap::isOn(mnuwrap)); }},
            {mnupagecheck, [](Parts p) { p.pageChecker->setEnabled(CommandMap::isOn(mnupagecheck)); }},
            {mnuspelling, [](Parts p) { p.spelling->setEnabled(CommandMap::isOn(mnuspelling)); }},
            {mnulivepreview, [](Parts p) { p.livePreview->setEnabled(CommandMap::isOn(mnulivepreview)); }},
            {mnuwidthdesktop, [](Parts p) { p.previewWidths->choose(PreviewWidths::kDesktop); }},
            {mnuwidthtablet, [](Parts p) { p.previewWidths->choose(PreviewWidths::kTablet); }},
            {mnuwidthphone, [](Parts p) { p.previewWidths->choose(PreviewWidths::kPhone); }},
            {mnupreviewedit, [](Parts p) { p.previewEdit->setEnabled(CommandMap::isOn(mnupreviewedit)); }},
        };
        // One entry per recent-page slot, from 0 up to kMaxPages minus one; each lambda holds its
        // own copy of i, so the entry for slot 2 opens page 2 whatever value the loop later
        // reached.
        for (int i = 0; i < RecentPages::kMaxPages; ++i)
            h.insert(recentPageEntry(i), [i](Parts p) { p.documents->openRecentPage(i); });
        return h;
    }();
    return table;
}
