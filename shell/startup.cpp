// What happens between the load of the main window and its first input.
#include "shell/mainwindow.h"

#include "shell/preview.h"
#include "shell/sourceeditor.h"

void MainWindow::startUp()
{
    showMaximized();
    m_editor->InsertAtCaret(QStringLiteral("<html>"));
    m_preview->RefreshPreview();
    createStatusPanel();
}
