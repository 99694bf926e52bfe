#pragma once

#include "shell/kit/outcome.h"
#include "shell/kit/pagehost.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class CodeLink;
class DocumentCommands;
class LastRunRescue;
class LivePreview;
class ShutDown;
class PageChecker;
class EditorCompletion;
class Preview;
class PreviewFrame;
class PreviewEdit;
class PreviewWidths;
class QCloseEvent;
class QLabel;
class QPushButton;
class QTimer;
class QToolBar;
class SourceCopies;
class SpellingMarks;
class StatusClock;
class StatusNotices;
class SourceEditor;
class SourceView;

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
    // The editor's writing comforts.
    EditorCompletion *completion() const { return m_completion; }
    SpellingMarks *spelling() const { return m_spelling; }
    SourceView *sourceView() const { return m_sourceView; }
    LivePreview *livePreview() const { return m_livePreview; }
    // The width the preview lays the page out at.
    PreviewWidths *previewWidths() const { return m_previewWidths; }
    PreviewEdit *previewEdit() const { return m_previewEdit; }

    // The page host.
    void InsertAtCaret(const QString &snippet) override;
    void AppendToSource(const QString &snippet) override;
    void SetSourceText(const QString &text) override;
    bool WritePreviewCopy() override;
    bool sourceIsEmpty() const override;
    QByteArray sourceBytes() const override;
    bool replaceSourceBytes(qsizetype from, qsizetype length, const QByteArray &utf8) override;
    QString pageFile() const override;
    void RefreshPreview() override;
    void ReloadShownPage() override;
    QWidget *dialogParent() override { return this; }
    PageEvents &events() override { return *m_events; }

    // The start-up sequence run when the window loads.
    void startUp();
    // Shows the welcome window with the reference page.
    void reference();

    // Editing and preview commands. Those of the menus run the command of
    // their entry.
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
    // Page Check as you type: marks, count and panel.
    PageChecker *pageChecker() const { return m_pageChecker; }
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
    void buildLayout();
    void writeBackup();

    SourceEditor *m_editor = nullptr;
    SourceCopies *m_copies = nullptr;
    EditorCompletion *m_completion = nullptr;
    SpellingMarks *m_spelling = nullptr;
    SourceView *m_sourceView = nullptr;
    Preview *m_preview = nullptr;
    PreviewFrame *m_previewFrame = nullptr;
    PreviewWidths *m_previewWidths = nullptr;
    LivePreview *m_livePreview = nullptr;
    PreviewEdit *m_previewEdit = nullptr;
    CodeLink *m_codeLink = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_refresh = nullptr;
    QTimer *m_backupTimer = nullptr;
    DocumentCommands *m_documents = nullptr;
    PageEvents *m_events = nullptr;
    StatusNotices *m_notices = nullptr;
    StatusClock *m_clock = nullptr;
    PageChecker *m_pageChecker = nullptr;
    std::unique_ptr<LastRunRescue> m_rescue;
    std::unique_ptr<ShutDown> m_shutDown;
};
