#include "shell/editor/sourcecopies.h"

#include "shell/files/programfolder.h"
#include "shell/editor/sourceeditor.h"

SourceCopies::SourceCopies(SourceEditor *editor) : QObject(editor), m_editor(editor)
{
    connect(editor, &SourceEditor::aboutToChange, this,
            [this](qsizetype position) { m_copyIntact = qMin(m_copyIntact, position); });
    connect(editor, &SourceEditor::contentChanged, this, &SourceCopies::WritePreviewCopy);
}

bool SourceCopies::writeStateFile(const QString &fileName, bool *failedBefore)
{
    const Outcome outcome = ProgramFolder::writeStateFile(fileName, m_editor->sourceData(), m_editor->sourceSize());
    // The usual write, which works, is not announced.
    if (!outcome.ok() || *failedBefore)
        emit stateFileWritten(fileName, outcome);
    *failedBefore = !outcome.ok();
    return outcome.ok();
}

bool SourceCopies::WritePreviewCopy()
{
    ++m_previewWrites;
    // The copy is rewritten after every keystroke; on a large page most of
    // it is as it was, and only what follows the first change is written.
    // Anything unexpected about the file on disk means a whole write.
    const QString path = ProgramFolder::statePath(StateFile::PreviewCopy);
    const qsizetype size = m_editor->sourceSize();
    if (path == m_copyPath && m_copyIntact <= size) {
        // A pointer to the changed part only: the editor's buffer need not
        // be made whole for it.
        const qsizetype changed = size - m_copyIntact;
        const char *tail = changed == 0 ? "" : m_editor->rangeData(m_copyIntact, changed);
        if (tail && TextFile::rewriteTail(path, m_copyStamp, m_copyIntact, tail, changed, &m_copyStamp)) {
            m_copyIntact = size;
            m_previewFailed = false;
            return true;
        }
    }
    const bool written = writeStateFile(StateFile::PreviewCopy, &m_previewFailed);
    m_copyPath = written ? path : QString();
    m_copyStamp = written ? TextFile::stampOf(path) : TextFile::Stamp{};
    m_copyIntact = size;
    return written;
}

bool SourceCopies::WriteBackupCopy()
{
    return writeStateFile(StateFile::BackupCopy, &m_backupFailed);
}
