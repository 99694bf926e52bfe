/*
 * Sets up everything a test of the program runs in: the platform and paths before the application
 * exists, a throwaway program folder with its own settings store, and a shown main window for each
 * test. Modal widgets are handled from timers, because a modal blocks the test until someone
 * answers it. ModalAnswers gives its queued actions, in order, to the modal widgets that appear.
 * UnexpectedModalGuard rejects and records any modal that no live ModalAnswers claims; the shared
 * liveAnswers() list is how the guard learns about them. EditorTestCase::init builds the guard,
 * then the folder, then the window, and cleanup tears them down in the reverse order.
 */
#include "tests/support/fixture.h"

#include "app/features.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/preview/preview.h"
#include "shell/files/programfolder.h"
#include "shell/editor/sourceeditor.h"
#include "shell/kit/windowkit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace TestSupport {

void initMain()
{
    // An explicitly chosen platform is kept; otherwise the offscreen one is used, so no display is
    // needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    Application::prepareEnvironment();
    App::installFeatures();
}

ProgramFolderSandbox::ProgramFolderSandbox()
{
    const QDir source(QStringLiteral(TAGSMITH_RESOURCES_DIR));
    for (const QString &name : ShippedFile::All)
        QFile::copy(source.filePath(name), m_dir.filePath(name));
    qputenv("TAGSMITH_PROGRAM_FOLDER", m_dir.path().toUtf8());
    ProgramFolder::init();
    // User-scope native settings are sent to the sandbox's second temporary folder, away from the
    // real user store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

ProgramFolderSandbox::~ProgramFolderSandbox()
{
    // Only the variable is undone here; the two QTemporaryDir members remove their folders when
    // they are destroyed.
    qunsetenv("TAGSMITH_PROGRAM_FOLDER");
}

QByteArray ProgramFolderSandbox::read(const QString &name) const
{
    return fileBytes(file(name));
}

void ProgramFolderSandbox::write(const QString &name, const QByteArray &bytes) const
{
    writeFile(file(name), bytes);
}

// This state is held through a shared_ptr, and the timer's lambda keeps only a weak_ptr, so a tick
// that arrives after the owner has gone does nothing.
struct ModalAnswers::State
{
    QList<Action> actions;
    int next = 0;
    // A QPointer, so it turns null by itself if the answered widget is deleted.
    QPointer<QWidget> last;
    QStringList titles;
    QStringList texts;
    QTimer timer;

    // Still expecting a modal widget, or still answering one.
    bool claims(QWidget *modal) const { return timer.isActive() || modal == last; }
};

namespace {
// Every ModalAnswers alive, so that the guard leaves their modals alone.
QList<const ModalAnswers::State *> &liveAnswers()
{
    // Holds raw pointers; each ModalAnswers adds itself on construction and removes itself on
    // destruction.
    static QList<const ModalAnswers::State *> live;
    return live;
}
} // namespace

namespace {
QString modalText(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        return box->text();
    if (auto *input = qobject_cast<QInputDialog *>(modal))
        return input->labelText();
    return QString();
}
} // namespace

ModalAnswers::ModalAnswers(QList<Action> actions, int deadlineMs) : m_state(std::make_shared<State>())
{
    m_state->actions = std::move(actions);
    // Shared, so the lambda's copy measures the deadline from construction.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    std::weak_ptr<State> weak = m_state;
    m_state->timer.setInterval(20);
    QObject::connect(&m_state->timer, &QTimer::timeout, [weak, started, deadlineMs] {
        auto state = weak.lock();
        if (!state)
            return;
        // The timer stops once every action is used or the deadline has passed; from then on
        // claims() holds only for the widget answered last.
        if (state->next >= state->actions.size() || started->elapsed() > deadlineMs) {
            state->timer.stop();
            return;
        }
        // Once the answered widget is hidden it is forgotten, so the same widget shown again
        // counts as a new modal.
        if (state->last && !state->last->isVisible())
            state->last = nullptr;
        QWidget *modal = QApplication::activeModalWidget();
        // A widget that is already answered is skipped, because its action may not close it before
        // the next 20 ms tick.
        if (!modal || modal == state->last || !modal->isVisible())
            return;
        state->last = modal;
        state->titles << modal->windowTitle();
        state->texts << modalText(modal);
        // The counter moves on before the action runs, so if the action starts a nested event loop
        // that shows another modal, the next tick hands that modal the following action.
        const Action action = state->actions[state->next++];
        action(modal);
    });
    m_state->timer.start();
    liveAnswers().append(m_state.get());
}

ModalAnswers::~ModalAnswers()
{
    liveAnswers().removeOne(m_state.get());
}

int ModalAnswers::answered() const
{
    return m_state->next;
}

bool ModalAnswers::allAnswered() const
{
    return m_state->next == m_state->actions.size();
}

QStringList ModalAnswers::titles() const
{
    return m_state->titles;
}

QStringList ModalAnswers::texts() const
{
    return m_state->texts;
}

ModalAnswers::Action typeAndOk(const QString &text)
{
    return [text](QWidget *modal) {
        if (auto *edit = modal->findChild<QLineEdit *>())
            edit->setText(text);
        // The text goes into the first line edit found, and then OK is clicked.
        pressButton(QStringLiteral("OK"))(modal);
    };
}

ModalAnswers::Action pressCancel()
{
    return [](QWidget *modal) {
        // reject() makes the dialog's exec() return Rejected; a widget that is not a dialog is
        // simply closed.
        if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
            return;
        }
        modal->close();
    };
}

ModalAnswers::Action pressButton(const QString &label)
{
    return [label](QWidget *modal) {
        // Ampersands are removed on both sides, so "&Yes" matches a button showing "Yes".
        const QString wanted = QString(label).remove(QLatin1Char('&'));
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>()) {
            // Only visible buttons count, and the first match in findChildren order is clicked.
            if (button->isVisible() && button->text().remove(QLatin1Char('&')) == wanted) {
                button->click();
                return;
            }
        }
        qWarning("ModalAnswers: no button \"%s\" in \"%s\"", qPrintable(label), qPrintable(modal->windowTitle()));
    };
}

ModalAnswers::Action chooseFile(const QString &path)
{
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            qWarning("ModalAnswers: \"%s\" is no file dialog", qPrintable(modal->windowTitle()));
            return;
        }
        const QFileInfo info(path);
        dialog->setDirectory(info.absolutePath());
        // The name field is found by its object name; if it is not there, only the directory is
        // set.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(info.fileName());
        // accept is virtual, so calling it through QDialog still runs the file dialog's own
        // accept.
        static_cast<QDialog *>(dialog)->accept();
    };
}

struct UnexpectedModalGuard::State
{
    QTimer timer;
    QStringList closed;
};

UnexpectedModalGuard::UnexpectedModalGuard() : m_state(std::make_unique<State>())
{
    // A raw pointer is enough, because the timer belongs to the state and is destroyed along with
    // it.
    State *state = m_state.get();
    m_state->timer.setInterval(50);
    QObject::connect(&m_state->timer, &QTimer::timeout, [state] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (const ModalAnswers::State *answers : liveAnswers()) {
            if (answers->claims(modal))
                return;
        }
        // The record is taken before pressCancel() closes the widget.
        state->closed << modal->windowTitle() + QStringLiteral(": ") + modalText(modal);
        pressCancel()(modal);
    });
    m_state->timer.start();
}

UnexpectedModalGuard::~UnexpectedModalGuard() = default;

QStringList UnexpectedModalGuard::closed() const
{
    return m_state->closed;
}

void EditorTestCase::init()
{
    // The guard comes first, so it is already watching if building the window raises a modal.
    m_guard = std::make_unique<UnexpectedModalGuard>();
    m_folder = std::make_unique<ProgramFolderSandbox>();
    reopenWindow();
}

void EditorTestCase::reopenWindow()
{
    // The old window is destroyed before the new one is built, so the two never share the folder
    // at the same time.
    m_window.reset();
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    m_editor = m_window->findChild<SourceEditor *>(QStringLiteral("txtcode"));
    m_preview = m_window->findChild<Preview *>(QStringLiteral("Pageview"));
    m_copies = m_window->copies();
    QVERIFY(m_editor && m_preview);
}

void EditorTestCase::cleanup()
{
    // The window goes first: it may still write into the folder.
    m_window.reset();
    m_folder.reset();
    // The list is read before the guard is destroyed, since its state goes with it.
    const QStringList unexpected = m_guard->closed();
    m_guard.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("unexpected modal widgets: ") +
                                              unexpected.join(QStringLiteral(" | "))));
}

void EditorTestCase::trigger(const QString &actionName) const
{
    QAction *action = m_window->findChild<QAction *>(actionName);
    QVERIFY2(action, qPrintable(actionName));
    action->trigger();
}

void EditorTestCase::setSource(const QString &text, int caret) const
{
    m_editor->SetSourceText(text);
    m_editor->setCaretSelection(caret, 0);
}

QByteArray EditorTestCase::flagFile() const
{
    return m_folder->read(StateFile::OpenBlockFlag);
}

QByteArray EditorTestCase::previewCopy() const
{
    return m_folder->read(StateFile::PreviewCopy);
}

// The condition is checked before any waiting, so one that already holds returns true without
// processing events; otherwise events are processed in 10 ms steps until it holds or timeoutMs has
// passed.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace TestSupport
