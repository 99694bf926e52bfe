#pragma once

#include "shell/kit/pagehost.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class Preview;
class QFileDialog;
class QWidget;
class SourceCopies;
class SourceEditor;

// The document commands of the main window: New, Open, Open From Web Page,
// Save As, Add Text From File, Print Code and Recent Pages, and the file
// dialog they share. There is no document object: every command works on the
// editor's text.
class DocumentCommands : public QObject
{
    Q_OBJECT
public:
    DocumentCommands(QWidget *window, SourceEditor *editor, SourceCopies *copies, Preview *preview,
                     PageEvents &events);

    void newPage();
    void open();
    PageHost::SaveResult saveAs();
    void addTextFromFile();
    void openFromWebPage();
    void printCode();
    // The reading step of Open, for every way a page is opened (the dialog,
    // the command line, Recent Pages): the file replaces the source text and
    // the preview shows it. A file that does not look like text is opened
    // only when the user says so. False when it could not be read (the user
    // has then been told why) or the user chose not to open it; the source
    // text is then as it was.
    bool openPage(const QString &path);
    // The fetch of Open From Web Page, for an address given without the prompt.
    bool openWebPage(const QString &address);
    // The page named on the command line, opened once the start-up is done:
    // an http:// or https:// address is fetched, anything else is a file.
    void openStartArgument(const QString &argument);
    // Opens the page of the entry of Recent Pages (0 is the most recent).
    void openRecentPage(int index);
    // Brings the entries of Recent Pages up to date with the stored list.
    void updateRecentPagesMenu();

    // The file the page was opened from or last saved to; empty for a new
    // page and one fetched from the web.
    QString pageFile() const { return m_pageFile; }

    // The file dialog shared by the document commands.
    QFileDialog *fileDialog();

private:
    enum class Reading { Read, Failed, Declined };
    // Reads the file for a command; for a file that does not look like text
    // the user is asked first, question being what the command then does.
    Reading readFileForCommand(const QString &path, QByteArray *utf8, const QString &question);
    Reading openFile(const QString &path);

    QWidget *m_window;
    SourceEditor *m_editor;
    SourceCopies *m_copies;
    Preview *m_preview;
    PageEvents &m_events;
    QFileDialog *m_fileDialog = nullptr;
    QString m_pageFile;
};
