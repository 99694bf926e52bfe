/*
 * Carries out the window's document commands on the editor's text: reading files into it, fetching
 * web pages, writing it out and printing it. Open, Recent Pages and the start argument all end in
 * openFile. openFile checks the file through readFileForCommand, replaces the source, records the
 * absolute path, writes the preview copy, refreshes the preview and remembers the path in Recent
 * Pages. Beyond the lazily made file dialog, the only state the commands share is m_pageFile; New
 * and web fetches clear it. The Recent Pages actions are looked up by object name on each refresh,
 * which runs after every change to the list and before the File menu shows.
 */
#include "shell/window/documentcommands.h"

#include "shell/kit/pagehost.h"
#include "shell/editor/codeprinter.h"
#include "shell/commandmap.h"
#include "shell/kit/filedialog.h"
#include "shell/kit/menunames.h"
#include "shell/preview/preview.h"
#include "shell/kit/prompts.h"
#include "shell/files/recentpages.h"
#include "shell/editor/sourcecopies.h"
#include "shell/editor/sourceeditor.h"
#include "shell/files/textfile.h"
#include "shell/preview/webfetch.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// Captions and patterns alternate, separated by |, with a trailing |; the same string serves both
// Open and Save As.
const QString kDocumentFilter = QStringLiteral(
    "All Files (*.*)|*.*|HTML Files (*.html)|*.html|HTML Files (*.htm)|*.htm|Tagsmith Files (*.tsp)|*.tsp|"
    "Text Files (*.txt)|*.txt|");
// Titles the address prompt, the bad-address message and the fetch failure report alike.
const QString kWebPageTitle = QStringLiteral("Open Web Page");
} // namespace

// m_events is held by reference, so the PageEvents object must outlive these commands; the QObject
// parent is the window.
DocumentCommands::DocumentCommands(QWidget *window, SourceEditor *editor, SourceCopies *copies, Preview *preview,
                                   PageEvents &events)
    : QObject(window), m_window(window), m_editor(editor), m_copies(copies), m_preview(preview), m_events(events)
{
    // The list may have grown in another run of the program meanwhile.
    if (auto *fileMenu = window->findChild<QMenu *>(QLatin1String(MenuName::mnuFile)))
        connect(fileMenu, &QMenu::aboutToShow, this, &DocumentCommands::updateRecentPagesMenu);
    // Fills the entries once at start, before the File menu is first shown.
    updateRecentPagesMenu();
}

QFileDialog *DocumentCommands::fileDialog()
{
    // Made on first use and then reused by every command, so its options and start folder are set
    // only once.
    if (!m_fileDialog) {
        m_fileDialog = FileDialog::create(m_window, QStringLiteral("CommonDialog1"));
        // The name is used as the user gives it: no extension added, and an
        // existing file is replaced without a question.
        m_fileDialog->setOption(QFileDialog::DontConfirmOverwrite);
        m_fileDialog->setDefaultSuffix(QString());
        // The home folder is only the first folder; it is not set again on later calls.
        m_fileDialog->setDirectory(QDir::homePath());
    }
    return m_fileDialog;
}

void DocumentCommands::newPage()
{
    // A cancelled save lets New go on; one that failed keeps the page, which
    // would otherwise be lost.
    if (AskYesNo(m_window, QStringLiteral("Would you like to save this document?"), QStringLiteral("Save"))
        && saveAs() == PageHost::SaveResult::Failed)
        return;
    // The new page holds just "<html>", inserted at the caret so the caret ends after it.
    m_editor->SetSourceText(QString());
    m_editor->InsertAtCaret(QStringLiteral("<html>"));
    // An empty m_pageFile marks the page as not coming from a file.
    m_pageFile.clear();
    m_copies->WritePreviewCopy();
    emit m_events.newPage();
}

// Gives Failed after telling the user, Declined when the user answers no, and Read with *utf8
// filled; *utf8 is left alone in the other two cases.
DocumentCommands::Reading DocumentCommands::readFileForCommand(const QString &path, QByteArray *utf8,
                                                               const QString &question)
{
    QByteArray bytes;
    const Outcome read = TextFile::readBytes(path, &bytes);
    if (!read.ok()) {
        reportInBox(m_window, QStringLiteral("Tagsmith"), QStringLiteral("Could not read the file %1."), read);
        return Reading::Failed;
    }
    // A picture or a program shown as text is a screenful of signs, and
    // saved again it is spoilt: the user says first whether it is meant.
    if (!TextFile::looksLikeText(bytes)
        && !AskYesNo(m_window,
                     QStringLiteral("The file %1 does not look like text: it holds codes that pictures and programs "
                                    "are made of, not letters. %2")
                         .arg(QDir::toNativeSeparators(path), question),
                     QStringLiteral("Tagsmith")))
        return Reading::Declined;
    *utf8 = TextFile::toUtf8(bytes);
    // For Open, question is "Open it as text anyway?", which fills %2 after the description of the
    // file.
    return Reading::Read;
}

void DocumentCommands::open()
{
    const QString path = FileDialog::run(fileDialog(), kDocumentFilter, 2, FileDialog::Kind::Open);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    openPage(path);
}

bool DocumentCommands::openPage(const QString &path)
{
    // Failed and Declined both become false.
    return openFile(path) == Reading::Read;
}

DocumentCommands::Reading DocumentCommands::openFile(const QString &path)
{
    QByteArray text;
    // Nothing in the editor changes until the read has succeeded or the user has agreed.
    const Reading reading = readFileForCommand(path, &text, QStringLiteral("Open it as text anyway?"));
    if (reading != Reading::Read)
        return reading;
    m_editor->SetSourceBytes(text);
    // Set only after a successful read, so a failed or declined open keeps the previous path.
    m_pageFile = QFileInfo(path).absoluteFilePath();
    // The preview copy is written before the refresh, since the preview shows that copy.
    m_copies->WritePreviewCopy();
    m_preview->RefreshPreview();
    // Stores the path as it was passed in; openStartArgument already makes it absolute.
    RecentPages::remember(path);
    updateRecentPagesMenu();
    return reading;
}

void DocumentCommands::openStartArgument(const QString &argument)
{
    if (argument.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || argument.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        openWebPage(argument);
    else
        openPage(QFileInfo(argument).absoluteFilePath());
}

void DocumentCommands::openRecentPage(int index)
{
    // value() gives an empty string for an index outside the list, so an entry outside the list
    // opens nothing.
    const QString path = RecentPages::list().value(index);
    if (path.isEmpty())
        return;
    // A page that can no longer be read has been explained to the user and
    // leaves the list; one the user chose not to open stays.
    if (openFile(path) == Reading::Failed) {
        RecentPages::forget(path);
        updateRecentPagesMenu();
    }
}

void DocumentCommands::updateRecentPagesMenu()
{
    const QStringList pages = RecentPages::list();
    for (int i = 0; i < RecentPages::kMaxPages; ++i) {
        // Slots with no matching action are skipped rather than treated as an error.
        QAction *entry = m_window->findChild<QAction *>(CommandMap::recentPageEntry(i));
        if (!entry)
            continue;
        // With three stored pages, entries 0 to 2 show their captions; the rest are hidden and
        // blanked.
        entry->setVisible(i < pages.size());
        entry->setText(i < pages.size() ? RecentPages::caption(i, pages[i]) : QString());
    }
    // The submenu is disabled while the list is empty.
    if (auto *menu = m_window->findChild<QMenu *>(QLatin1String(MenuName::mnurecent)))
        menu->menuAction()->setEnabled(!pages.isEmpty());
}

PageHost::SaveResult DocumentCommands::saveAs()
{
    const QString path = FileDialog::run(fileDialog(), kDocumentFilter, 2, FileDialog::Kind::Save);
    if (path.isEmpty())
        return PageHost::SaveResult::Cancelled;
    // Writes the editor's bytes as they stand, in atomic mode.
    const Outcome written =
        TextFile::writeBytes(path, m_editor->sourceData(), m_editor->sourceSize(), TextFile::Mode::Atomic);
    if (!written.ok()) {
        reportInBox(m_window, QStringLiteral("Tagsmith"), QStringLiteral("Could not save the file %1."), written);
        return PageHost::SaveResult::Failed;
    }
    // The path and the recent list change only after a successful write; Cancelled and Failed
    // leave both as they were.
    m_pageFile = QFileInfo(path).absoluteFilePath();
    RecentPages::remember(path);
    updateRecentPagesMenu();
    return PageHost::SaveResult::Written;
}

void DocumentCommands::addTextFromFile()
{
    // Uses the all-files filter rather than the document filter.
    const QString path = FileDialog::run(fileDialog(), FileDialog::allFilesFilter(), 1, FileDialog::Kind::Open);
    if (path.isEmpty())
        return;
    QByteArray text;
    if (readFileForCommand(path, &text, QStringLiteral("Add it to the page as text anyway?")) != Reading::Read)
        return;
    // The text goes to the end of the source; m_pageFile stays as it was.
    m_editor->AppendBytes(text);
    m_copies->WritePreviewCopy();
    m_preview->RefreshPreview();
}

void DocumentCommands::openFromWebPage()
{
    const QString address =
        PromptText(m_window, QStringLiteral("Please enter in the location of the web page to open."), kWebPageTitle);
    // An answer of only spaces counts as a cancel; otherwise the address is passed on untrimmed.
    if (address.trimmed().isEmpty())
        return;
    openWebPage(address);
}

bool DocumentCommands::openWebPage(const QString &address)
{
    QString error;
    const QUrl url = WebFetch::addressToUrl(address, &error);
    if (!url.isValid()) {
        // The message is the one addressToUrl wrote into error.
        ShowMessage(m_window, error, kWebPageTitle);
        return false;
    }
    // fetch returns the whole result, so the editor changes only after the fetch has ended.
    const WebFetch::Result page = WebFetch(m_window).fetch(url);
    if (!page.outcome.ok()) {
        reportInBox(m_window, kWebPageTitle, QStringLiteral("Could not open the web page %1."), page.outcome);
        return false;
    }
    m_editor->SetSourceBytes(page.text);
    // A fetched page has no file, so a later save has to ask for one.
    m_pageFile.clear();
    // The preview shows the live page, so reloading it later fetches the
    // page again rather than showing the preview copy.
    m_preview->load(url);
    m_copies->WritePreviewCopy();
    return true;
}

namespace {
// Where a printout goes when there is no printer; empty when cancelled.
QString askForPdfFile(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Save the Printout as PDF"));
    dialog.setObjectName(QStringLiteral("PrintToPdf"));
    // The dialog is not the native one, so its setup below applies on every platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("PDF Files (*.pdf)")});
    // A name typed without an extension gets ".pdf" added.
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
    // This printer is never printed to: it only supplies the resolution and page layout of Qt's
    // PDF output.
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

void DocumentCommands::printCode()
{
    const QString title = QStringLiteral("Print Code");
    if (!AskYesNo(m_window, QStringLiteral("Would you like to print the HTML code?"), title))
        return;
    const QString notPrinted = QStringLiteral("The HTML code could not be printed.");
    // A null default printer is taken to mean that no printer is installed.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        if (!AskYesNo(m_window,
                      QStringLiteral("No printer is installed. Would you like to write the printout to a PDF file "
                                     "instead?"),
                      title))
            return;
        const QString path = askForPdfFile(m_window);
        if (path.isEmpty())
            return;
        QByteArray pdf;
        // The whole PDF is built in memory before anything is written to disk.
        const Outcome printed = printToPdf(m_editor->sourceData(), m_editor->sourceSize(), &pdf);
        if (!printed.ok())
            reportInBox(m_window, title, notPrinted, printed);
        else
            reportInBox(m_window, title, QStringLiteral("Could not write the file %1."),
                        TextFile::writeBinary(path, pdf, TextFile::Mode::Atomic));
        return;
    }
    // High resolution, the same as the PDF route, so both printouts are laid out alike.
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("HTML code"));
    reportInBox(m_window, title, notPrinted, CodePrinter::print(m_editor->sourceData(), m_editor->sourceSize(), &printer));
}
