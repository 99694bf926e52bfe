#pragma once

#include "shell/outcome.h"
#include "shell/pagehost.h"
#include "shell/recovery.h"

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <memory>

class CodeLink;
class DocumentCommands;
class LivePreview;
class Preview;
class QCloseEvent;
class QLabel;
class QLockFile;
class QPushButton;
class QTimer;
class QToolBar;
class SourceCopies;
class StatusClock;
class StatusNotices;
class SourceEditor;

// `Form1`, the main window: the source editor above, the preview below, the
// menus and toolbar on top, the status bar with its clock at the bottom. It
// owns the one document, the text of the editor, for the whole run, and is
// the page's host for every other window of the program.
class MainWindow : public QMainWindow, public PageHost
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    SourceEditor *editor() const { return m_editor; }
    Preview *preview() const { return m_preview; }
    SourceCopies *copies() const { return m_copies; }
    LivePreview *livePreview() const { return m_livePreview; }

    // The page host.
    void InsertAtCaret(const QString &snippet) override;
    void AppendToSource(const QString &snippet) override;
    void SetSourceText(const QString &text) override;
    bool WritePreviewCopy() override;
    bool sourceIsEmpty() const override;
    void RefreshPreview() override;
    void ReloadShownPage() override;
    QWidget *dialogParent() override { return this; }
    PageEvents &events() override { return *m_events; }

    // The start-up sequence run when the window loads.
    void startUp();
    // Shows the welcome window with the reference page.
    void reference();

    // Editing and preview commands.
    void cut();
    void copy();
    void paste();
    void refreshButton();
    void maximizeBrowser();
    void undo();
    void redo();
    void selectAll();
    // Shows the Find and Replace window for the source text.
    void findAndReplace();

    // The document commands: New, Open, Save As and the rest.
    DocumentCommands *documents() const { return m_documents; }
    SaveResult saveAs() override;

    // The status bar's clock and notices.
    StatusClock *clock() const { return m_clock; }
    StatusNotices *notices() const { return m_notices; }
    // Says something once in the status bar (not in a box).
    void showNotice(const QString &text) override;
    // Writes a state file (text + CR LF); when it cannot be written the
    // status bar says why and the editing goes on.
    bool writeStateFile(const QString &fileName, const QString &text) override;
    // Ends the program now: no question, no state file removed (the run
    // marker included), no other window's closing steps. The backup copy is
    // written first, so that the text typed since the last one is not lost.
    void endAtOnce() override;

signals:
    // The shutdown is done and the program is to end now, leaving every
    // other window as it is. The application ends its event loop on it.
    void programEnds();

protected:
    // Closing the main window, by any means, is the shutdown.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Start-up steps of their own: the state folder is marked as this run's
    // (or, when another copy holds it, a folder of its own is taken), what a
    // run that did not end normally left there is moved aside before
    // anything is written, and the user is asked about it once the window
    // takes input.
    void claimStateFolder();
    void rescueLastRun();
    void offerRescuedPage();
    void askAboutRescuedPage();

    void shutDown();
    void buildLayout();
    void writeBackup();

    SourceEditor *m_editor = nullptr;
    SourceCopies *m_copies = nullptr;
    Preview *m_preview = nullptr;
    LivePreview *m_livePreview = nullptr;
    CodeLink *m_codeLink = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_refresh = nullptr;
    QTimer *m_backupTimer = nullptr;
    DocumentCommands *m_documents = nullptr;
    PageEvents *m_events = nullptr;
    bool m_quitting = false;
    StatusNotices *m_notices = nullptr;
    StatusClock *m_clock = nullptr;
    std::unique_ptr<QLockFile> m_stateLock;
    bool m_lastRunDidNotEnd = false;
    Recovery::Rescued m_rescued;
};
