// The document commands of the main window: New, Open, Open From Web Page,
// Save As, Add Text From File and Print Code, and the file dialog they share.
#include "shell/mainwindow.h"

#include "shell/codeprinter.h"
#include "shell/preview.h"
#include "shell/prompts.h"
#include "shell/sourceeditor.h"
#include "shell/textfile.h"
#include "shell/webfetch.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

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

// "*.*" stands for every file, also one without a dot in its name.
void matchAllFilesForStarDotStar(QFileDialog *dialog, const QString &filter)
{
    if (filter.endsWith(QLatin1String("(*.*)")))
        if (auto *model = dialog->findChild<QFileSystemModel *>())
            model->setNameFilters({QStringLiteral("*")});
}

enum class DialogKind { Open, Save };

// Shows the shared dialog; returns the chosen name or the empty text.
QString runFileDialog(QFileDialog *dialog, const QString &filter, int initialFilter, DialogKind kind)
{
    const QStringList filters = nameFilters(filter);
    // A save dialog gives the name in its box the extension of each filter
    // selected; choosing the filters in open mode keeps the remembered name
    // as it was.
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(filters);
    if (initialFilter >= 1 && initialFilter <= filters.size())
        dialog->selectNameFilter(filters[initialFilter - 1]);
    matchAllFilesForStarDotStar(dialog, dialog->selectedNameFilter());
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
        connect(m_fileDialog, &QFileDialog::filterSelected, m_fileDialog,
                [dialog = m_fileDialog](const QString &f) { matchAllFilesForStarDotStar(dialog, f); });
    }
    return m_fileDialog;
}

void MainWindow::New()
{
    // A cancelled save lets New go on; one that failed keeps the page, which
    // would otherwise be lost.
    if (AskYesNo(this, QStringLiteral("Would you like to save this document?"), QStringLiteral("Save"))
        && SaveAs() == SaveResult::Failed)
        return;
    m_editor->SetSourceText(QString());
    m_editor->InsertAtCaret(QStringLiteral("<html>"));
    m_editor->WritePreviewCopy();
    setFormOpened(false);
}

bool MainWindow::readFileForCommand(const QString &path, QByteArray *utf8)
{
    QByteArray bytes;
    const Outcome read = TextFile::readBytes(path, &bytes);
    if (!read.ok()) {
        reportInBox(this, QStringLiteral("Tagsmith"), QStringLiteral("Could not read the file %1."), read);
        return false;
    }
    *utf8 = TextFile::toUtf8(bytes);
    return true;
}

void MainWindow::Open()
{
    const QString path = runFileDialog(fileDialog(), kDocumentFilter, 2, DialogKind::Open);
    if (!path.isEmpty())
        openFile(path);
}

void MainWindow::openFile(const QString &path)
{
    QByteArray text;
    if (!readFileForCommand(path, &text))
        return;
    m_editor->SetSourceBytes(text);
    m_editor->WritePreviewCopy();
    m_preview->RefreshPreview();
}

MainWindow::SaveResult MainWindow::SaveAs()
{
    const QString path = runFileDialog(fileDialog(), kDocumentFilter, 2, DialogKind::Save);
    if (path.isEmpty())
        return SaveResult::Cancelled;
    const Outcome written =
        TextFile::writeBytes(path, m_editor->sourceData(), m_editor->sourceSize(), TextFile::Mode::Atomic);
    if (!written.ok()) {
        reportInBox(this, QStringLiteral("Tagsmith"), QStringLiteral("Could not save the file %1."), written);
        return SaveResult::Failed;
    }
    return SaveResult::Written;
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

void MainWindow::OpenFromWebPage()
{
    const QString title = QStringLiteral("Open Web Page");
    const QString address =
        PromptText(this, QStringLiteral("Please enter in the location of the web page to open."), title);
    if (address.trimmed().isEmpty())
        return;
    QString error;
    const QUrl url = WebFetch::addressToUrl(address, &error);
    if (!url.isValid()) {
        ShowMessage(this, error, title);
        return;
    }
    const WebFetch::Result page = WebFetch(this).fetch(url);
    if (!page.outcome.ok()) {
        reportInBox(this, title, QStringLiteral("Could not open the web page %1."), page.outcome);
        return;
    }
    m_editor->SetSourceBytes(page.text);
    // The preview shows the live page, so reloading it later fetches the
    // page again rather than showing the preview copy.
    m_preview->load(url);
    m_editor->WritePreviewCopy();
}

namespace {
// Where a printout goes when there is no printer; empty when cancelled.
QString askForPdfFile(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Save the Printout as PDF"));
    dialog.setObjectName(QStringLiteral("PrintToPdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("PDF Files (*.pdf)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QDir::homePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
} // namespace

namespace {
// Lays the printout out as the PDF printer would, in memory, so that the
// file can then be written whole: a printout that does not fit on the disk
// leaves no cut-off file behind, and an older file of that name as it was.
Outcome printToPdf(const char *utf8, qsizetype size, QByteArray *bytes)
{
    QPrinter layout(QPrinter::HighResolution);
    layout.setOutputFormat(QPrinter::PdfFormat);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(layout.resolution());
    writer.setPageLayout(layout.pageLayout());
    writer.setTitle(QStringLiteral("HTML code"));
    const Outcome printed = CodePrinter::print(utf8, size, &writer);
    *bytes = pdf.data();
    return printed;
}
} // namespace

void MainWindow::PrintCode()
{
    const QString title = QStringLiteral("Print Code");
    if (!AskYesNo(this, QStringLiteral("Would you like to print the HTML code?"), title))
        return;
    const QString notPrinted = QStringLiteral("The HTML code could not be printed.");
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        if (!AskYesNo(this,
                      QStringLiteral("No printer is installed. Would you like to write the printout to a PDF file "
                                     "instead?"),
                      title))
            return;
        const QString path = askForPdfFile(this);
        if (path.isEmpty())
            return;
        QByteArray pdf;
        const Outcome printed = printToPdf(m_editor->sourceData(), m_editor->sourceSize(), &pdf);
        if (!printed.ok())
            reportInBox(this, title, notPrinted, printed);
        else
            reportInBox(this, title, QStringLiteral("Could not write the file %1."),
                        TextFile::writeBinary(path, pdf, TextFile::Mode::Atomic));
        return;
    }
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("HTML code"));
    reportInBox(this, title, notPrinted, CodePrinter::print(m_editor->sourceData(), m_editor->sourceSize(), &printer));
}
