#pragma once

#include "shell/kit/outcome.h"
#include "shell/files/textfile.h"

#include <QObject>
#include <QString>

class SourceEditor;

// The preview copy and the backup copy of the source text: files in the
// state folder that follow the editor's content, the way a swap file follows
// its document. The editor announces its changes; this writes the files.
// Every change of the content, typed or made by an operation, writes the
// preview copy exactly once.
class SourceCopies : public QObject
{
    Q_OBJECT
public:
    explicit SourceCopies(SourceEditor *editor);

    // Writes the whole text + CR LF to the preview copy. Returns false (and
    // reports through stateFileWritten) when it cannot be written.
    bool WritePreviewCopy();
    // Writes the whole text + CR LF to the backup copy.
    bool WriteBackupCopy();

    // How many times the preview copy has been written; lets tests see that a
    // change writes it once.
    quint64 previewWrites() const { return m_previewWrites; }

signals:
    // A write of a state file failed, or worked again after failing.
    void stateFileWritten(const QString &fileName, const Outcome &outcome);

private:
    bool writeStateFile(const QString &fileName, bool *failedBefore);

    SourceEditor *m_editor;
    quint64 m_previewWrites = 0;
    bool m_previewFailed = false;
    bool m_backupFailed = false;
    // The preview copy as last written, and how many of its leading bytes
    // the text has kept since: a keystroke rewrites only the rest.
    QString m_copyPath;
    TextFile::Stamp m_copyStamp;
    qsizetype m_copyIntact = 0;
};
