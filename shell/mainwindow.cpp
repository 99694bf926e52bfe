/*
 * Builds the main window: the source editor, a label and refresh button, and the preview frame in
 * one column, then the menus, toolbar, status bar, a backup timer and the helpers that link editor
 * and preview. buildLayout must run first, since it makes the editor and preview that every later
 * helper is given. Most menu commands are passed by name to CommandMap::run, and the page-host
 * methods hand their work to the editor, the copies, the preview or the document commands. Whether
 * a close goes ahead is decided by the shutdown object, and startUp runs the start sequence apart
 * from construction.
 */
#include "shell/mainwindow.h"

#include "shell/preview/codelink.h"
#include "shell/commandmap.h"
#include "shell/window/documentcommands.h"
#include "shell/editor/editorcompletion.h"
#include "shell/window/lastrunrescue.h"
#include "shell/preview/livepreview.h"
#include "shell/preview/previewedit.h"
#include "shell/preview/formatbar.h"
#include "shell/kit/menunames.h"
#include "shell/window/pagechecker.h"
#include "shell/preview/preview.h"
#include "shell/preview/previewframe.h"
#include "shell/preview/previewwidths.h"
#include "shell/files/programfolder.h"
#include "shell/preview/refreshmark.h"
#include "shell/window/shutdown.h"
#include "shell/editor/sourcecopies.h"
#include "shell/editor/sourceeditor.h"
#include "shell/editor/spellingmarks.h"
#include "shell/editor/sourceview.h"
#include "shell/window/statusclock.h"
#include "shell/window/startup.h"
#include "shell/window/statusnotices.h"
#include "shell/files/usersettings.h"
#include "shell/kit/windowkit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

using WindowKit::twips;

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tagsmith Standard Edition 1.00"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tagsmith.svg")));
    // This is 11880 × 8310 twips, 792 × 554 pixels at 96 dpi.
    resize(WindowKit::twipsSize(11880, 8310));
    // Made before anything else, because the document commands and the start-up are given it.
    m_events = new PageEvents(this);
    buildLayout();
    // The menus must exist before the lines below, which read their entries with CommandMap::isOn
    // and find the Edit menu by its name.
    addToolBar(Qt::TopToolBarArea, CommandMap::build(this, menuBar()));
    m_sourceView->wrapLongLines(CommandMap::isOn(MenuName::mnuwrap));
    m_previewWidths = new PreviewWidths(findChild<QMenu *>(QLatin1String(MenuName::mnuedit)), m_previewFrame, m_editor);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(status);
    m_notices = new StatusNotices(status);
    m_clock = new StatusClock(status);
    m_pageChecker = new PageChecker(this, m_editor, m_notices);
    m_pageChecker->setEnabled(CommandMap::isOn(QLatin1String(MenuName::mnupagecheck)));

    m_backupTimer = new QTimer(this);
    m_backupTimer->setObjectName(QStringLiteral("Timer1"));
    // Every 30 seconds the source is written to its backup copy, for as long as the window exists.
    m_backupTimer->setInterval(30000);
    connect(m_backupTimer, &QTimer::timeout, this, &MainWindow::writeBackup);
    m_backupTimer->start();


    m_documents = new DocumentCommands(this, m_editor, m_copies, m_preview, *m_events);
    m_livePreview = new LivePreview(m_editor, m_preview);
    m_livePreview->setEnabled(CommandMap::isOn(QLatin1String(MenuName::mnulivepreview)));
    m_codeLink = new CodeLink(m_editor, m_preview);
    m_previewEdit = new PreviewEdit(m_editor, m_preview, m_livePreview, m_notices);
    m_previewEdit->setEnabled(CommandMap::isOn(QLatin1String(MenuName::mnupreviewedit)));
    // Over the preview, in the room the layout gives it only while shown.
    auto *previewColumn = static_cast<QVBoxLayout *>(centralWidget()->layout());
    previewColumn->insertWidget(previewColumn->indexOf(m_previewFrame),
                                new PreviewFormatBar(m_previewEdit, m_preview, centralWidget()));

    connect(m_copies, &SourceCopies::stateFileWritten, m_notices, &StatusNotices::noteStateFile);
    // Each notice is kept under its own key; the "paused" one is dropped by that key when a load
    // starts.
    if (const QString moved = ProgramFolder::relocationNotice(); !moved.isEmpty())
        m_notices->keep(QStringLiteral("folder"), moved);
    if (const QString settings = UserSettings::notice(); !settings.isEmpty())
        m_notices->keep(QStringLiteral("settings"), settings);

    m_rescue = std::make_unique<LastRunRescue>(this, m_notices, m_documents);
    // Once its steps are done, the shutdown ends the program by emitting programEnds.
    m_shutDown = std::make_unique<ShutDown>(this, m_documents, m_copies, *m_rescue, [this] { emit programEnds(); });

    CommandMap::serve(this,
                      {.window = this,
                       .editor = m_editor,
                       .documents = m_documents,
                       .sourceView = m_sourceView,
                       .pageChecker = m_pageChecker,
                       .spelling = m_spelling,
                       .livePreview = m_livePreview,
                       .previewWidths = m_previewWidths,
                       .previewEdit = m_previewEdit,
                       .notices = m_notices},
                      *this);
    CommandMap::followPage(*this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildLayout()
{
    m_editor = new SourceEditor(this);
    // This is 1440 × 720 twips, an inch by half an inch, the least the editor shrinks to.
    m_editor->setMinimumSize(WindowKit::twipsSize(1440, 720));
    m_editor->setAccessibleName(QStringLiteral("HTML source"));
    m_copies = new SourceCopies(m_editor);
    m_completion = new EditorCompletion(m_editor);
    // The lambda reaches m_notices only when it is called, and the notices are made later in the
    // constructor.
    m_spelling = new SpellingMarks(m_editor, [this](const QString &text) { showNotice(text); });
    m_spelling->setEnabled(CommandMap::isOn(QLatin1String(MenuName::mnuspelling)));
    m_sourceView = new SourceView(m_editor);

    m_label = new QLabel(
        QStringLiteral("The above text box is used for the HTML code editing. The web browser below is used to "
                       "view what your page will look like. "),
        this);
    m_label->setObjectName(QStringLiteral("Label1"));
    // One line where the window is wide enough, more where it is not: on a
    // small or scaled screen the sentence would otherwise hold the window
    // wider than the screen, and push the refresh button off it.
    m_label->setWordWrap(true);
    // This is 255 twips, 17 pixels at 96 dpi.
    m_label->setMinimumHeight(twips(255));

    m_refresh = new QPushButton(QStringLiteral("Refresh the browser to update picture."), this);
    m_refresh->setObjectName(QStringLiteral("cmdrefresh"));
    // 2895 x 255 twips, or as much as the caption needs in this font.
    m_refresh->setFixedSize(m_refresh->sizeHint().expandedTo(WindowKit::twipsSize(2895, 255)));
    connect(m_refresh, &QPushButton::clicked, this, &MainWindow::refreshButton);

    m_preview = new Preview(this);
    m_preview->setMinimumSize(WindowKit::twipsSize(1440, 720));
    m_preview->setAccessibleName(QStringLiteral("Page preview"));
    new RefreshMark(m_refresh, m_editor, m_preview);
    // Said until the preview shows a page anew.
    connect(m_preview, &LazyBrowser::pageFrozen, this,
            [this] { m_notices->keep(QStringLiteral("paused"), Preview::frozenNotice()); });
    connect(m_preview, &QWebEngineView::loadStarted, this, [this] { m_notices->drop(QStringLiteral("paused")); });

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    // At 96 dpi this is 4 pixels above the editor and 7 pixels between the rows.
    layout->setContentsMargins(0, twips(60), 0, 0);
    layout->setSpacing(twips(105));
    auto *labelRow = new QHBoxLayout;
    labelRow->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the label all spare width, so the fixed-size button stays at the right edge.
    labelRow->addWidget(m_label, 1);
    labelRow->addWidget(m_refresh);
    // The editor and the preview share the height as 2895 to 4215 twips do;
    // everything else keeps its place.
    layout->addWidget(m_editor, 2895);
    layout->addLayout(labelRow);
    m_previewFrame = new PreviewFrame(m_preview, this);
    // The preview's minimum is given to the frame too, so the layout cannot squeeze the preview
    // below 1440 × 720 twips.
    m_previewFrame->setMinimumSize(m_preview->minimumSize());
    layout->addWidget(m_previewFrame, 4215);
    setCentralWidget(central);
}

void MainWindow::cut()
{
    // Each of these commands runs its menu entry's command by name, so a direct call does what the
    // entry does.
    CommandMap::run(*this, QLatin1String(MenuName::mnucut));
}

void MainWindow::copy()
{
    CommandMap::run(*this, QLatin1String(MenuName::mnucopy));
}

void MainWindow::paste()
{
    CommandMap::run(*this, QLatin1String(MenuName::mnupaste));
}

void MainWindow::InsertAtCaret(const QString &snippet)
{
    m_editor->InsertAtCaret(snippet);
}

void MainWindow::AppendToSource(const QString &snippet)
{
    m_editor->AppendToSource(snippet);
}

void MainWindow::SetSourceText(const QString &text)
{
    m_editor->SetSourceText(text);
}

bool MainWindow::WritePreviewCopy()
{
    return m_copies->WritePreviewCopy();
}

bool MainWindow::sourceIsEmpty() const
{
    // Only a source of zero bytes counts as empty; whitespace alone does not.
    return m_editor->sourceSize() == 0;
}

QByteArray MainWindow::sourceBytes() const
{
    return m_editor->sourceBytes();
}

bool MainWindow::replaceSourceBytes(qsizetype from, qsizetype length, const QByteArray &utf8)
{
    return m_editor->replaceBytes(from, length, utf8);
}

QString MainWindow::pageFile() const
{
    return m_documents->pageFile();
}

void MainWindow::RefreshPreview()
{
    m_preview->RefreshPreview();
}

void MainWindow::ReloadShownPage()
{
    m_preview->ReloadShownPage();
}

PageHost::SaveResult MainWindow::saveAs()
{
    return m_documents->saveAs();
}

void MainWindow::refreshButton()
{
    // The copy on disk is written before the refresh, because the preview shows that file and
    // never reads the editor.
    m_copies->WritePreviewCopy();
    m_preview->RefreshPreview();
}

void MainWindow::undo()
{
    CommandMap::run(*this, QLatin1String(MenuName::mnuundo));
}

void MainWindow::redo()
{
    CommandMap::run(*this, QLatin1String(MenuName::mnuredo));
}

void MainWindow::selectAll()
{
    CommandMap::run(*this, QLatin1String(MenuName::mnuselectall));
}

void MainWindow::findAndReplace()
{
    CommandMap::run(*this, QLatin1String(MenuName::mnufind));
}

void MainWindow::showEvent(QShowEvent *event)
{
    // Accessible names are given on each show, before the base class handles the event.
    WindowKit::nameControlsForAssistiveTools(this);
    QMainWindow::showEvent(event);
}

void MainWindow::maximizeBrowser()
{
    CommandMap::run(*this, QLatin1String(MenuName::mnumax));
}

void MainWindow::showNotice(const QString &text)
{
    m_notices->show(text);
}

bool MainWindow::writeStateFile(const QString &fileName, const QString &text)
{
    // The outcome of the write goes through the status notices, and what they return is the
    // result.
    return m_notices->noteStateFile(fileName, ProgramFolder::writeStateFile(fileName, text));
}

void MainWindow::writeBackup()
{
    m_copies->WriteBackupCopy();
}

void MainWindow::startUp()
{
    // Run on request rather than in the constructor; by then every part it is given, the rescue
    // included, exists.
    StartUp({.window = this,
             .editor = m_editor,
             .copies = m_copies,
             .preview = m_preview,
             .clock = m_clock,
             .notices = m_notices,
             .events = m_events,
             .rescue = m_rescue.get()})
        .run();
}

void MainWindow::reference()
{
    CommandMap::run(*this, QLatin1String(MenuName::mnuref));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The shutdown decides whether the close is accepted; when it is ignored, the window stays
    // open.
    if (m_shutDown->closeRequested())
        event->accept();
    else
        event->ignore();
}

void MainWindow::endAtOnce()
{
    m_shutDown->endAtOnce();
}

