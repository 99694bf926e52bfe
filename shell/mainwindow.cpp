#include "shell/mainwindow.h"

#include "shell/commandmap.h"
#include "shell/findwindow.h"
#include "shell/maxbrowser.h"
#include "shell/noticelabel.h"
#include "shell/preview.h"
#include "shell/programfolder.h"
#include "shell/sourceeditor.h"
#include "shell/windowkit.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLockFile>
#include <QLocale>
#include <QMenu>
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
    resize(WindowKit::twipsSize(11880, 8310));
    buildLayout();
    CommandMap::build(this);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(status);

    m_backupTimer = new QTimer(this);
    m_backupTimer->setObjectName(QStringLiteral("Timer1"));
    m_backupTimer->setInterval(30000);
    connect(m_backupTimer, &QTimer::timeout, this, &MainWindow::writeBackup);
    m_backupTimer->start();

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("Timer2"));
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &MainWindow::tickClock);
    m_clockTimer->start();

    // The list may have grown in another run of the program meanwhile.
    if (auto *fileMenu = findChild<QMenu *>(QStringLiteral("mnuFile")))
        connect(fileMenu, &QMenu::aboutToShow, this, &MainWindow::updateRecentPagesMenu);
    updateRecentPagesMenu();

    connect(m_editor, &SourceEditor::stateFileWritten, this, &MainWindow::noteStateFile);
    if (const QString moved = ProgramFolder::relocationNotice(); !moved.isEmpty())
        keepNotice(QStringLiteral("folder"), moved);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildLayout()
{
    m_editor = new SourceEditor(this);
    m_editor->setMinimumSize(WindowKit::twipsSize(1440, 720));
    m_editor->setAccessibleName(QStringLiteral("HTML source"));

    m_label = new QLabel(
        QStringLiteral("The above text box is used for the HTML code editing. The web browser below is used to "
                       "view what your page will look like. "),
        this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setFixedHeight(qMax(twips(255), m_label->sizeHint().height()));

    m_refresh = new QPushButton(QStringLiteral("Refresh the browser to update picture."), this);
    m_refresh->setObjectName(QStringLiteral("cmdrefresh"));
    // 2895 x 255 twips, or as much as the caption needs in this font.
    m_refresh->setFixedSize(m_refresh->sizeHint().expandedTo(WindowKit::twipsSize(2895, 255)));
    connect(m_refresh, &QPushButton::clicked, this, &MainWindow::RefreshButton);

    m_preview = new Preview(this);
    m_preview->setMinimumSize(WindowKit::twipsSize(1440, 720));
    m_preview->setAccessibleName(QStringLiteral("Page preview"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, twips(60), 0, 0);
    layout->setSpacing(twips(105));
    auto *labelRow = new QHBoxLayout;
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->addWidget(m_label, 1);
    labelRow->addWidget(m_refresh);
    // The editor and the preview share the height as 2895 to 4215 twips do;
    // everything else keeps its place.
    layout->addWidget(m_editor, 2895);
    layout->addLayout(labelRow);
    layout->addWidget(m_preview, 4215);
    setCentralWidget(central);
}

void MainWindow::Cut()
{
    Copy();
    m_editor->InsertAtCaret(QString());
}

void MainWindow::Copy()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_editor->selectedSourceText());
}

void MainWindow::Paste()
{
    // A clipboard without text gives the empty text, which still replaces
    // the selection.
    m_editor->InsertAtCaret(QApplication::clipboard()->text());
}

void MainWindow::RefreshButton()
{
    m_editor->WritePreviewCopy();
    m_preview->RefreshPreview();
}

void MainWindow::Undo()
{
    m_editor->Undo();
}

void MainWindow::Redo()
{
    m_editor->Redo();
}

void MainWindow::SelectAll()
{
    m_editor->SelectAll();
}

void MainWindow::FindAndReplace()
{
    WindowKit::Registry::instance().show<FindWindow>(QLatin1String(FindWindow::kName),
                                                     [this] { return new FindWindow(m_editor, this); });
}

void MainWindow::showEvent(QShowEvent *event)
{
    WindowKit::nameControlsForAssistiveTools(this);
    QMainWindow::showEvent(event);
}

void MainWindow::MaximizeBrowser()
{
    WindowKit::Registry::instance().show<MaxBrowserWindow>(QLatin1String(MaxBrowserWindow::kName),
                                                           [this] { return new MaxBrowserWindow(this); });
}

void MainWindow::createStatusPanel()
{
    if (m_statusPanel) {
        statusBar()->removeWidget(m_statusPanel);
        delete m_statusPanel;
    }
    m_statusPanel = new QLabel(generalDate(QDateTime::currentDateTime()), this);
    m_statusPanel->setObjectName(QStringLiteral("Date"));
    statusBar()->addPermanentWidget(m_statusPanel);
    fitStatusPanel();
}

void MainWindow::fitStatusPanel()
{
    // 1600 twips, or wider where the date and time of this system's format
    // would not fit.
    const int needed = m_statusPanel->fontMetrics().horizontalAdvance(m_statusPanel->text())
                       + 2 * m_statusPanel->margin() + twips(120);
    m_statusPanel->setFixedWidth(qMax(twips(1600), needed));
}

void MainWindow::tickClock()
{
    if (!m_statusPanel)
        return;
    m_statusPanel->setText(generalDate(QDateTime::currentDateTime()));
    fitStatusPanel();
}

QString MainWindow::generalDate(const QDateTime &moment)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() == QTime(0, 0))
        return date;
    // The long time format, without the time zone that some locales add.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return date + QLatin1Char(' ') + locale.toString(moment.time(), timeFormat.trimmed());
}

void MainWindow::showNotice(const QString &text)
{
    statusBar()->showMessage(text);
}

void MainWindow::keepNotice(const QString &key, const QString &text)
{
    QLabel *&label = m_notices[key];
    if (!label) {
        label = new NoticeLabel(this);
        label->setObjectName(QStringLiteral("Notice:") + key);
        // Left of the clock, in the part of the bar that passing messages
        // (a menu entry's tip) do not cover.
        statusBar()->insertPermanentWidget(0, label);
    }
    label->setText(text);
    label->setToolTip(text);
}

void MainWindow::dropNotice(const QString &key)
{
    if (QLabel *label = m_notices.take(key)) {
        statusBar()->removeWidget(label);
        delete label;
    }
}

QString MainWindow::notice(const QString &key) const
{
    const QLabel *label = m_notices.value(key);
    return label ? label->text() : QString();
}

bool MainWindow::noteStateFile(const QString &fileName, const Outcome &outcome)
{
    if (outcome.ok())
        dropNotice(fileName);
    else if (ProgramFolder::canKeepStateFiles()) // else the folder notice has said it for all of them
        keepNotice(fileName, ProgramFolder::stateFileNotice(outcome));
    return outcome.ok();
}

bool MainWindow::writeStateFile(const QString &fileName, const QString &text)
{
    return noteStateFile(fileName, ProgramFolder::writeStateFile(fileName, text));
}

bool MainWindow::writeOpenBlockFlag(bool open)
{
    return noteStateFile(StateFile::OpenBlockFlag, OpenBlockFlag::write(open));
}

void MainWindow::writeBackup()
{
    m_editor->WriteBackupCopy();
}
