#pragma once

#include "shell/window/documentcommands.h"
#include "shell/mainwindow.h"
#include "shell/editor/sourcecopies.h"
#include "shell/window/statusclock.h"
#include "shell/window/statusnotices.h"
#include "tests/support/files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

class Preview;
class SourceCopies;
class SourceEditor;

namespace TestSupport {

// For QTEST_MAIN's initMain(): what the browser and the tests need before
// the application object exists.
void initMain();

// A temporary program folder, set as the program's folder for as long as the
// object lives; the shipped files are copied into it. The per-user settings
// store goes to a temporary folder of its own as well: test mode alone would
// still keep it in the home folder, shared by every run.
class ProgramFolderSandbox
{
public:
    ProgramFolderSandbox();
    ~ProgramFolderSandbox();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    QString settingsFolder() const { return m_settings.path(); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settings;
};

// Answers the modal widgets (prompts, questions, messages, file dialogs)
// that come up next, one action each, in order, from a timer. When they do
// not all show before the deadline, the missing answers are counted, so a
// broken test fails instead of hanging.
class ModalAnswers
{
public:
    using Action = std::function<void(QWidget *modal)>;
    explicit ModalAnswers(QList<Action> actions, int deadlineMs = 10000);
    ~ModalAnswers();
    int answered() const;
    bool allAnswered() const;
    // Title and text (label or message) of each widget answered.
    QStringList titles() const;
    QStringList texts() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Ready-made answers.
ModalAnswers::Action typeAndOk(const QString &text);    // PromptText: type, OK
ModalAnswers::Action pressCancel();                     // Cancel, or close the box
ModalAnswers::Action pressButton(const QString &label); // "&Yes", "&No", "OK" ...
ModalAnswers::Action chooseFile(const QString &path);   // file dialog: name, accept

// While it lives, any modal widget that comes up when no ModalAnswers is
// waiting for one is closed at once (rejected) and remembered, so that a test
// fails with its title and text instead of hanging on it.
class UnexpectedModalGuard
{
public:
    UnexpectedModalGuard();
    ~UnexpectedModalGuard();
    // "title: text" of each modal widget closed so far.
    QStringList closed() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The usual start of a test of the main window: for every test function a
// shown MainWindow in its own temporary program folder, and a guard against
// unexpected modal widgets. A test class that needs more in its init() or
// cleanup() calls these first.
class EditorTestCase : public QObject
{
    Q_OBJECT
protected:
    QByteArray previewCopy() const;
    QByteArray flagFile() const;
    // A new main window in the same program folder, as a new start of the
    // program would make it.
    void reopenWindow();
    // Runs a menu entry or toolbar button as the user would.
    void trigger(const QString &actionName) const;
    // The source text with the caret placed in it.
    void setSource(const QString &text, int caret) const;

    std::unique_ptr<ProgramFolderSandbox> m_folder;
    std::unique_ptr<MainWindow> m_window;
    SourceEditor *m_editor = nullptr;
    SourceCopies *m_copies = nullptr;
    Preview *m_preview = nullptr;

protected slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<UnexpectedModalGuard> m_guard;
};

// Processes events until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);

} // namespace TestSupport
