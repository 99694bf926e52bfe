// The end of the run and the rescue of the last one, on their own: a plain
// window with the parts they are handed, no main window around them.
#include "shell/window/documentcommands.h"
#include "shell/window/lastrunrescue.h"
#include "shell/kit/pagehost.h"
#include "shell/preview/preview.h"
#include "shell/files/programfolder.h"
#include "shell/files/recovery.h"
#include "shell/window/shutdown.h"
#include "shell/editor/sourcecopies.h"
#include "shell/editor/sourceeditor.h"
#include "shell/window/statusnotices.h"
#include "shell/kit/windowkit.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QFile>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

using namespace TestSupport;

namespace {
// A page an earlier run left, still waiting for its question.
const QString kWaitingPage = QStringLiteral("Recovered page 2026-01-02 03-04-05.html");

bool stateFileExists(const QString &name)
{
    return QFile::exists(ProgramFolder::statePath(name));
}
} // namespace

class ShutDownTest : public QObject
{
    Q_OBJECT

    // What was on disk the moment the program was told to end.
    struct AtTheEnd
    {
        bool previewCopy = false;
        bool flagFile = false;
        bool marker = false;
        QByteArray backup;
    };

    std::unique_ptr<UnexpectedModalGuard> m_guard;
    std::unique_ptr<ProgramFolderSandbox> m_folder;
    std::unique_ptr<QWidget> m_window;
    SourceEditor *m_editor = nullptr;
    SourceCopies *m_copies = nullptr;
    StatusNotices *m_notices = nullptr;
    DocumentCommands *m_documents = nullptr;
    std::unique_ptr<LastRunRescue> m_rescue;
    std::unique_ptr<ShutDown> m_shutDown;
    QList<AtTheEnd> m_ends;

    // Each end is recorded with what was left when it came.
    void record()
    {
        m_ends.append({stateFileExists(StateFile::PreviewCopy), stateFileExists(StateFile::OpenBlockFlag),
                       stateFileExists(StateFile::RunMarker),
                       fileBytes(ProgramFolder::statePath(StateFile::BackupCopy))});
    }

    // The two ways a run ends: closed by the user (who does not save), or at once.
    static void bothEnds()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("closed, not saved") << false;
        QTest::newRow("ended at once") << true;
    }

private slots:
    void init()
    {
        m_guard = std::make_unique<UnexpectedModalGuard>();
        m_folder = std::make_unique<ProgramFolderSandbox>();
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_editor = new SourceEditor(m_window.get());
        layout->addWidget(m_editor);
        m_copies = new SourceCopies(m_editor);
        auto *preview = new Preview(m_window.get());
        layout->addWidget(preview);
        auto *bar = new QStatusBar(m_window.get());
        layout->addWidget(bar);
        m_notices = new StatusNotices(bar);
        auto *events = new PageEvents(m_window.get());
        m_documents = new DocumentCommands(m_window.get(), m_editor, m_copies, preview, *events);
        m_rescue = std::make_unique<LastRunRescue>(m_window.get(), m_notices, m_documents);
        m_shutDown = std::make_unique<ShutDown>(m_window.get(), m_documents, m_copies, *m_rescue, [this] { record(); });
        m_ends.clear();
    }
    void cleanup()
    {
        m_shutDown.reset();
        m_rescue.reset();
        m_window.reset();
        m_folder.reset();
        QCOMPARE(std::exchange(m_guard, nullptr)->closed(), QStringList());
    }

    // The program ends only once everything of the end is done: it may go
    // at once when told.
    void theEndComesLast_data() { bothEnds(); }
    void theEndComesLast()
    {
        QFETCH(bool, atOnce);
        m_rescue->claimAndRescue();
        QVERIFY(stateFileExists(StateFile::RunMarker));
        m_editor->SetSourceText(QStringLiteral("<html><body>typed"));
        QVERIFY(m_copies->WritePreviewCopy());
        QVERIFY(ProgramFolder::writeStateFile(StateFile::OpenBlockFlag, QStringLiteral("1")).ok());

        ModalAnswers answers({pressButton(QStringLiteral("&No"))});
        if (atOnce)
            m_shutDown->endAtOnce();
        else
            QVERIFY(m_shutDown->closeRequested());
        QCOMPARE(answers.answered(), atOnce ? 0 : 1);
        if (!atOnce)
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("Save document before quitting?")});

        QCOMPARE(m_ends.size(), 1);
        const AtTheEnd &end = m_ends.first();
        // Closed, the files only a running copy needs are gone, and the
        // marker with them; at once, all of them stay for the next start,
        // and the text typed is in the backup.
        QCOMPARE(end.previewCopy, atOnce);
        QCOMPARE(end.flagFile, atOnce);
        QCOMPARE(end.marker, atOnce);
        QCOMPARE(end.backup, atOnce ? QByteArray("<html><body>typed\r\n") : QByteArray("<missing>"));

        // A close request after either asks nothing and ends nothing again.
        QVERIFY(!m_shutDown->closeRequested());
        QCOMPARE(m_ends.size(), 1);
    }

    // A run that begins to end before the window first takes input asks
    // nothing about the pages an earlier run left: they wait, unanswered,
    // for the next start.
    void anEndBeforeTheFirstInputLeavesThePagesWaiting_data() { bothEnds(); }
    void anEndBeforeTheFirstInputLeavesThePagesWaiting()
    {
        QFETCH(bool, atOnce);
        m_folder->write(kWaitingPage, "<html><body>left by an earlier run\r\n");
        m_folder->write(StateFile::RescuedList, kWaitingPage.toUtf8() + "\n");
        m_window->setEnabled(false);
        m_rescue->claimAndRescue();
        m_rescue->offerWhenReady();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        ModalAnswers answers({pressButton(QStringLiteral("&No"))});
        if (atOnce)
            m_shutDown->endAtOnce();
        else
            QVERIFY(m_shutDown->closeRequested());
        QCOMPARE(answers.answered(), atOnce ? 0 : 1);

        // The moment the window takes input comes after all; a question
        // asked then would be closed by the guard and fail the test.
        bool tookInput = false;
        m_window->setEnabled(true);
        WindowKit::whenFirstEnabled(m_window.get(), [&tookInput] { tookInput = true; });
        QTRY_VERIFY_WITH_TIMEOUT(tookInput, 10000);

        QCOMPARE(m_folder->read(StateFile::RescuedList), kWaitingPage.toUtf8() + "\n");
        const Recovery::Rescued waiting = Recovery::waiting();
        QCOMPARE(waiting.best(), m_folder->file(kWaitingPage));
        QCOMPARE(m_notices->text(QStringLiteral("recovery")), QString());
    }
};

int main(int argc, char *argv[])
{
    initMain();
    QApplication app(argc, argv);
    ShutDownTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "shutdown_test.moc"
