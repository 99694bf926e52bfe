#pragma once

#include "shell/files/programfolder.h"
#include "shell/kit/pagehost.h"

#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

namespace TestSupport {

// A page without the main window: the source as a string with a caret, a
// plain window for the dialogs, and a count of what the preview was asked
// to do. Tests of the feature windows that need no editor or browser reach
// their page through it, so they build without either. The program folder
// and the settings are temporary folders of its own.
class TestHost : public PageHost
{
public:
    TestHost()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TAGSMITH_PROGRAM_FOLDER", m_folder.path().toUtf8());
        ProgramFolder::init();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        m_window.setObjectName(QStringLiteral("TestHostWindow"));
    }
    ~TestHost() override { qunsetenv("TAGSMITH_PROGRAM_FOLDER"); }

    QString source;
    qsizetype caret = 0;
    // The file the page was opened from or saved to; empty for none.
    QString file;
    int copiesWritten = 0;
    int refreshes = 0;
    int reloads = 0;
    QStringList notices;
    QHash<QString, QString> stateFiles;

    QWidget &window() { return m_window; }

    void InsertAtCaret(const QString &snippet) override
    {
        source.insert(caret, snippet);
        caret += snippet.size();
    }
    void AppendToSource(const QString &snippet) override { source += snippet; }
    void SetSourceText(const QString &text) override
    {
        source = text;
        caret = 0;
    }
    bool WritePreviewCopy() override
    {
        ++copiesWritten;
        return true;
    }
    bool sourceIsEmpty() const override { return source.isEmpty(); }
    QByteArray sourceBytes() const override { return source.toUtf8(); }
    bool replaceSourceBytes(qsizetype from, qsizetype length, const QByteArray &utf8) override
    {
        QByteArray bytes = source.toUtf8();
        if (from < 0 || length < 0 || from + length > bytes.size())
            return false;
        source = QString::fromUtf8(bytes.replace(from, length, utf8));
        return true;
    }
    QString pageFile() const override { return file; }
    void RefreshPreview() override { ++refreshes; }
    void ReloadShownPage() override { ++reloads; }
    void showNotice(const QString &text) override { notices << text; }
    bool writeStateFile(const QString &fileName, const QString &text) override
    {
        stateFiles.insert(fileName, text);
        return true;
    }
    QWidget *dialogParent() override { return &m_window; }
    SaveResult saveAs() override { return SaveResult::Cancelled; }
    void endAtOnce() override { m_window.close(); }
    PageEvents &events() override { return m_events; }

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_settings;
    QWidget m_window;
    PageEvents m_events;
};

} // namespace TestSupport
