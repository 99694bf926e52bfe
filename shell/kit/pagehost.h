#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;

// Told when the page begins anew, so that what a feature keeps about the
// page (an open form, an open text block) can begin anew with it.
class PageEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The first of the object of type T that lives on these events, made
    // with them as its parent on first use: where a feature keeps what it
    // knows of this page for as long as the page's window lives.
    template <class T>
    T &state()
    {
        T *found = findChild<T *>(QString(), Qt::FindDirectChildrenOnly);
        return found ? *found : *new T(this);
    }

signals:
    // The start-up sequence begins the run's page.
    void started();
    // New replaced the page by an empty one.
    void newPage();
};

// The one door through which the snippet windows, the wizard and the
// information windows reach the page and the window that holds it. The main
// window implements it; nothing else of it is theirs to call.
class PageHost
{
public:
    virtual ~PageHost() = default;

    // The editor operations. Each change writes the preview copy once.
    virtual void InsertAtCaret(const QString &snippet) = 0;
    virtual void AppendToSource(const QString &snippet) = 0;
    virtual void SetSourceText(const QString &text) = 0;
    virtual bool WritePreviewCopy() = 0;
    virtual bool sourceIsEmpty() const = 0;
    // The page's text as UTF-8, and a range of it replaced in one step of
    // undo (false, and nothing changed, when the range is not in the text).
    virtual QByteArray sourceBytes() const = 0;
    virtual bool replaceSourceBytes(qsizetype from, qsizetype length, const QByteArray &utf8) = 0;
    // The file the page was opened from or last saved to; empty for a page
    // never saved (a new one, or one fetched from the web).
    virtual QString pageFile() const = 0;

    // The preview goes to the preview copy, or reloads the page it shows.
    virtual void RefreshPreview() = 0;
    virtual void ReloadShownPage() = 0;

    // A line in the status bar, until something else shows there.
    virtual void showNotice(const QString &text) = 0;
    // Writes a state file (text + CR LF); when it cannot be written the
    // status bar says why, until a later write of that file works.
    virtual bool writeStateFile(const QString &fileName, const QString &text) = 0;

    // The window that prompts, questions and tool windows belong to.
    virtual QWidget *dialogParent() = 0;

    // Offers the page to be saved under a name the user picks: whether a
    // file was written, the dialog cancelled, or the write failed (the user
    // has then been told why).
    enum class SaveResult { Written, Cancelled, Failed };
    virtual SaveResult saveAs() = 0;

    // Ends the program now, without a question and without any other
    // window's closing steps.
    virtual void endAtOnce() = 0;

    virtual PageEvents &events() = 0;
};
