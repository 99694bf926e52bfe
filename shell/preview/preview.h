#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

class PreviewPlace;
class QDialog;

// A page whose script dialogs (alert, confirm, prompt) never hold the
// program. Each comes up as a window of its own that leaves every window of
// the program, the main window's menus and editor above all, to the user;
// the view's window may even be closed meanwhile. From the second dialog in a row on
// (in a row: since the page was last loaded) the dialog offers to stop the
// page's dialogs, as browsers do; a stopped page shows none until it is
// loaded anew, and its scripts get Cancel for an answer.
//
// A page shown anew because the user typed is not loaded anew in that
// sense: its dialogs go on with the row (a stop holds, the offer stays), and
// they come up without taking the keyboard from the editor.
//
// A stopped page whose script goes on asking for dialogs, many a second,
// keeps the program and the engine busy for nothing: it is frozen (the
// engine runs none of its timers and events), and where its script never
// lets go, it is put away altogether. Either holds until the page is
// loaded anew or left; going Back, Forward or reloading wakes it first.
class ScriptDialogPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ScriptDialogPage(QObject *parent = nullptr);

    // The user stopped the page's dialogs. Its script may be going round
    // a loop that never lets the page go; such a page is best replaced.
    bool dialogsStopped() const { return m_stopped; }
    // A dialog of the page is open; its script waits for the answer.
    bool asking() const { return !m_open.isNull(); }
    // The page is being left: a dialog still open is closed (as with
    // Cancel) and no other comes.
    void leave();

    // Whether the next load shows this page again as the user types.
    void continueRowOnNextLoad(bool yes) { m_continueRow = yes; }
    // Takes over the row of dialogs of the page this one replaces; the next
    // load decides whether it goes on.
    void takeRowFrom(const ScriptDialogPage &replaced);

    // Dialogs asked for in this time, once they are stopped, make a loop.
    static constexpr int kLoopDialogs = 20;
    static constexpr int kLoopWindowMs = 1000;

    void triggerAction(WebAction action, bool checked = false) override;

    // The name and password typed into the address of the page loaded
    // next. The page is loaded without them: its script reads its own
    // address, and the engine would send them to a server that asks over
    // plain http. They are given when that page's server asks over https,
    // once, and forgotten with the next load.
    void signInOnNextLoad(const QUrl &typed);
    // Whether the sign-in typed with `typed` goes to a server asking for
    // `asking`: the same https site (host and port), nothing else.
    static bool signInGoesTo(const QUrl &typed, const QUrl &asking);

signals:
    // The page was frozen for asking for dialogs after they were stopped.
    void frozenForLooping();

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;

private:
    enum class Kind { Alert, Confirm, Prompt };
    // Shows the dialog and waits for it; true for OK. *text: the prompt's
    // text before and after.
    bool ask(Kind kind, const QUrl &origin, const QString &message, QString *text);
    // A dialog asked for while they are stopped.
    void refused();
    void stopLooping();

    int m_inARow = 0;
    // Dialogs refused since m_refusing started.
    int m_refusals = 0;
    QElapsedTimer m_refusing;
    bool m_stopping = false;
    // The page was left for another: what it still asks goes unheard.
    bool m_left = false;
    bool m_stopped = false;
    bool m_continueRow = false;
    // The page shows again as the user types: its dialogs leave the
    // keyboard where it is.
    bool m_followsTyping = false;
    QPointer<QDialog> m_open;
    // The address typed with a name and password; empty once given or
    // when the page is loaded anew.
    QUrl m_signIn;
    QUrl m_signInNext;
};

// A browser that starts the engine with the first page it is sent to, not
// when it first shows: a window that holds one need not wait for the engine.
// Its page, made then, is a ScriptDialogPage. Once the user has stopped that
// page's dialogs, while one is open, or once the page has been loading for
// kStuckLoadMs, the next page the browser is sent to comes in a page made
// anew: a script that goes round a loop, of dialogs or of nothing, would
// hold the old one for ever.
class LazyBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    explicit LazyBrowser(QWidget *parent = nullptr);

    // A load that takes this long is held by something: a script that never
    // ends, or a server that never answers.
    static constexpr int kStuckLoadMs = 3000;
    // How long the page has been loading, in ms; -1 while it is not.
    qint64 loadingFor() const;
    bool loadIsStuck() const { return loadingFor() >= kStuckLoadMs; }
    // Something holds the page (its dialogs, or a load that never ends):
    // the next page comes in a page made anew.
    bool pageIsHeld() const;

    // Whether the engine has made a page for the browser yet.
    bool hasPage() const;
    // The browser's page, made with the first use.
    QWebEnginePage *page() const;
    void load(const QUrl &url);
    // Empty while there is no page: asking makes none.
    QUrl url() const;
    // The zoom of every page the browser shows, those it makes later
    // included; 1 shows a page at its own size. Setting it makes no page.
    void setPageZoom(double zoom);
    double pageZoom() const { return m_zoom; }

signals:
    // The page shown was frozen for asking for dialogs after they were
    // stopped.
    void pageFrozen();
    // A page was made for the browser; it is about to be shown.
    void pageMade(QWebEnginePage *page);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void usePage(ScriptDialogPage *page);

    // The page made for the browser; it stops being its child while one of
    // its dialogs is open.
    QPointer<QWebEnginePage> m_page;
    // Runs while a load is in flight.
    QElapsedTimer m_loading;
    double m_zoom = 1.0;
};

// The preview browser `Pageview`. It never reads the editor: it shows the
// preview copy on disk when asked to, or whatever page it was sent to.
class Preview : public LazyBrowser
{
    Q_OBJECT
public:
    explicit Preview(QWidget *parent = nullptr);

    // Navigates to the preview copy in the program folder.
    void RefreshPreview();
    // The same, for text the user is typing: the page's dialogs go on with
    // their row and leave the keyboard to the editor.
    void refreshForTyping();
    // Reloads the page shown at this moment (the preview copy, a page the
    // user followed a link to, or a fetched web page).
    // Both keep the place of a page shown anew; another page starts at its top.
    void ReloadShownPage();

    // Whether the browser shows the preview copy (and not a page the user
    // went to from there, or a fetched web page).
    bool showsPreviewCopy() const;
    PreviewPlace *place() const { return m_place; }

    static QUrl previewCopyUrl();

    // Starts the browser engine, if it is not running yet, with the settings
    // every browser of the program shares. The first call takes a good part
    // of a second.
    static void startEngine();

    // What the status bar says when a page is frozen for asking for dialogs
    // after they were stopped.
    static QString frozenNotice();

signals:
    // RefreshPreview or ReloadShownPage was asked for: the view shows the
    // page anew, the preview copy as it is now in the usual case.
    void refreshed();

private:
    void showAnew(bool forTyping);

    PreviewPlace *m_place;
};
