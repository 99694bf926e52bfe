// The document commands of the main window: New, Open, Save As and Add Text
// From File, and the file dialog they share.
#include "shell/mainwindow.h"

#include "shell/preview.h"
#include "shell/prompts.h"
#include "shell/sourceeditor.h"
#include "shell/textfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>

namespace {
const QString kDocumentFilter = QStringLiteral(
    "All Files (*.*)|*.*|HTML Files (*.html)|*.html|HTML Files (*.htm)|*.htm|Tagsmith Files (*.tsp)|*.tsp|"
    "Text Files (*.txt)|*.txt|");
const QString kAllFilesFilter = QStringLiteral("All Files (*.*)|*.*|");

// "Description|pattern|Description|pattern|" as the dialog's name filters.
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    return filters;
}

enum class DialogKind { Open, Save };

// Shows the shared dialog; returns the chosen name or the empty text.
QString runFileDialog(QFileDialog *dialog, const QString &filter, int initialFilter, DialogKind kind)
{
    const QStringList filters = nameFilters(filter);
    dialog->setNameFilters(filters);
    if (initialFilter >= 1 && initialFilter <= filters.size())
        dialog->selectNameFilter(filters[initialFilter - 1]);
    dialog->setAcceptMode(kind == DialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(kind == DialogKind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog->selectedFiles().constFirst();
    dialog->selectFile(chosen); // starts there next time
    return chosen;
}
} // namespace

QFileDialog *MainWindow::fileDialog()
{
    if (!m_fileDialog) {
        m_fileDialog = new QFileDialog(this);
        m_fileDialog->setObjectName(QStringLiteral("CommonDialog1"));
        m_fileDialog->setOption(QFileDialog::DontUseNativeDialog);
        // The name is used as the user gives it: no extension added, and an
        // existing file is replaced without a question.
        m_fileDialog->setOption(QFileDialog::DontConfirmOverwrite);
        m_fileDialog->setDefaultSuffix(QString());
        m_fileDialog->setDirectory(QDir::homePath());
        // "*.*" stands for every file, also one without a dot in its name.
        connect(m_fileDialog, &QFileDialog::filterSelected, m_fileDialog, [dialog = m_fileDialog](const QString &f) {
            if (f.endsWith(QLatin1String("(*.*)")))
                if (auto *model = dialog->findChild<QFileSystemModel *>())
                    model->setNameFilters({QStringLiteral("*")});
        });
    }
    return m_fileDialog;
}

void MainWindow::New()
{
    if (AskYesNo(this, QStringLiteral("Would you like to save this document?"), QStringLiteral("Save")))
        SaveAs();
    m_editor->SetSourceText(QString());
    m_editor->InsertAtCaret(QStringLiteral("<html>"));
    m_editor->WritePreviewCopy();
    setFormOpened(false);
}

bool MainWindow::readFileForCommand(const QString &path, QByteArray *utf8)
{
    QByteArray bytes;
    const TextFile::Result r = TextFile::readBytes(path, &bytes);
    if (!r.ok) {
        ShowMessage(this, QStringLiteral("Could not read the file %1.\n%2").arg(QDir::toNativeSeparators(path), r.error),
                    QStringLiteral("Tagsmith"));
        return false;
    }
    *utf8 = TextFile::toUtf8(bytes);
    return true;
}

void MainWindow::Open()
{
    const QString path = runFileDialog(fileDialog(), kDocumentFilter, 2, DialogKind::Open);
    if (path.isEmpty())
        return;
    QByteArray text;
    if (!readFileForCommand(path, &text))
        return;
    m_editor->SetSourceBytes(text);
    m_editor->WritePreviewCopy();
    m_preview->RefreshPreview();
}

bool MainWindow::SaveAs()
{
    const QString path = runFileDialog(fileDialog(), kDocumentFilter, 2, DialogKind::Save);
    if (path.isEmpty())
        return false;
    const TextFile::Result r =
        TextFile::writeBytes(path, m_editor->sourceData(), m_editor->sourceSize(), TextFile::Mode::Atomic);
    if (!r.ok) {
        ShowMessage(this, QStringLiteral("Could not save the file %1.\n%2").arg(QDir::toNativeSeparators(path), r.error),
                    QStringLiteral("Tagsmith"));
        return false;
    }
    return true;
}

void MainWindow::AddTextFromFile()
{
    const QString path = runFileDialog(fileDialog(), kAllFilesFilter, 1, DialogKind::Open);
    if (path.isEmpty())
        return;
    QByteArray text;
    if (!readFileForCommand(path, &text))
        return;
    m_editor->AppendBytes(text);
    m_editor->WritePreviewCopy();
    m_preview->RefreshPreview();
}
