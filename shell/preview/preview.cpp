#include "shell/preview/preview.h"

#include "shell/preview/pagerights.h"
#include "shell/preview/previewplace.h"
#include "shell/files/programfolder.h"

#include <QApplication>
#include <QAuthenticator>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <utility>

ScriptDialogPage::ScriptDialogPage(QObject *parent) : QWebEnginePage(parent)
{
    // Every browser of the program shows its pages through one of these.
    PageRights::grant(profile());
    // A page loaded anew starts a new row of dialogs; one shown anew as the
    // user types goes on with its row.
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        m_followsTyping = m_continueRow;
        if (!m_continueRow) {
            m_inARow = 0;
            m_stopped = false;
        }
        m_continueRow = false;
        m_refusals = 0;
        m_refusing.invalidate();
        m_signIn = std::exchange(m_signInNext, QUrl());
    });
    connect(this, &QWebEnginePage::authenticationRequired, this, [this](const QUrl &asking, QAuthenticator *answer) {
        // Asked again after the answer, the sign-in was wrong: the page
        // shows the server's refusal rather than asking round and round.
        if (!signInGoesTo(m_signIn, asking)) {
            *answer = QAuthenticator();
            return;
        }
        answer->setUser(m_signIn.userName());
        answer->setPassword(m_signIn.password());
        m_signIn.clear();
    });
}

void ScriptDialogPage::signInOnNextLoad(const QUrl &typed)
{
    m_signInNext = typed.userInfo().isEmpty() ? QUrl() : typed;
}

bool ScriptDialogPage::signInGoesTo(const QUrl &typed, const QUrl &asking)
{
    return !typed.userName().isEmpty() && typed.scheme() == QLatin1String("https")
        && asking.scheme() == QLatin1String("https") && asking.host() == typed.host()
        && asking.port(443) == typed.port(443);
}

void ScriptDialogPage::triggerAction(WebAction action, bool checked)
{
    // A frozen page goes nowhere until it is woken.
    const bool moves = action == Back || action == Forward || action == Reload || action == ReloadAndBypassCache;
    if (moves && lifecycleState() != LifecycleState::Active) {
        if (const QWebEngineView *view = QWebEngineView::forPage(this))
            setVisible(view->isVisible());
        setLifecycleState(LifecycleState::Active);
    }
    QWebEnginePage::triggerAction(action, checked);
}

void ScriptDialogPage::refused()
{
    if (!m_refusing.isValid() || m_refusing.elapsed() > kLoopWindowMs) {
        m_refusing.start();
        m_refusals = 0;
    }
    if (++m_refusals < kLoopDialogs || m_stopping || m_left)
        return;
    // The script waits for this answer: the page is put to rest once it has
    // it.
    m_stopping = true;
    QTimer::singleShot(0, this, &ScriptDialogPage::stopLooping);
}

void ScriptDialogPage::stopLooping()
{
    m_stopping = false;
    m_refusals = 0;
    m_refusing.invalidate();
    if (lifecycleState() == LifecycleState::Active) {
        // Timers and events of the page stop; a script that asks from a
        // timer asks no more. The engine freezes no page it shows: the view
        // keeps the page's last picture meanwhile.
        setVisible(false);
        setLifecycleState(LifecycleState::Frozen);
        emit frozenForLooping();
    } else if (lifecycleState() == LifecycleState::Frozen) {
        // A script that goes round a loop of its own never gets to be
        // frozen: only putting the page away ends it.
        setLifecycleState(LifecycleState::Discarded);
    }
}

void ScriptDialogPage::takeRowFrom(const ScriptDialogPage &replaced)
{
    m_inARow = replaced.m_inARow;
    m_stopped = replaced.m_stopped;
    m_continueRow = replaced.m_continueRow;
}

void ScriptDialogPage::leave()
{
    m_stopped = true;
    m_left = true;
    if (m_open)
        m_open->reject();
}

void ScriptDialogPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    ask(Kind::Alert, securityOrigin, msg, nullptr);
}

bool ScriptDialogPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    return ask(Kind::Confirm, securityOrigin, msg, nullptr);
}

bool ScriptDialogPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                                        QString *result)
{
    QString text = defaultValue;
    if (!ask(Kind::Prompt, securityOrigin, msg, &text))
        return false;
    *result = text;
    return true;
}

bool ScriptDialogPage::ask(Kind kind, const QUrl &origin, const QString &message, QString *text)
{
    if (m_stopped || m_open) {
        if (m_stopped)
            refused();
        return false;
    }
    ++m_inARow;
    const QPointer<QWidget> view = QWebEngineView::forPage(this);
    QWidget *window = view ? view->window() : nullptr;
    auto *dialog = new QDialog(window, Qt::Dialog);
    dialog->setObjectName(QStringLiteral("ScriptDialog"));
    dialog->setWindowTitle(origin.host().isEmpty() ? QStringLiteral("Message from the page")
                                                   : QStringLiteral("Message from %1").arg(origin.host()));
    // Every window of the program stays the user's, the main window's
    // menus and editor above all.
    dialog->setWindowModality(Qt::NonModal);
    // While the user types, the window with the keyboard keeps it; where the
    // window system activates a new window all the same, it is given back.
    const QPointer<QWidget> typingIn = m_followsTyping ? QApplication::activeWindow() : nullptr;
    if (typingIn)
        dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(dialog);
    // What a page writes is shown as it is, never read as markup.
    auto *label = new QLabel(message, dialog);
    label->setObjectName(QStringLiteral("ScriptDialogMessage"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    QLineEdit *field = nullptr;
    if (kind == Kind::Prompt) {
        field = new QLineEdit(*text, dialog);
        field->setObjectName(QStringLiteral("ScriptDialogText"));
        layout->addWidget(field);
    }
    QCheckBox *stop = nullptr;
    if (m_inARow >= 2) {
        stop = new QCheckBox(QStringLiteral("Do not let this page open more dialogs"), dialog);
        stop->setObjectName(QStringLiteral("StopDialogs"));
        layout->addWidget(stop);
    }
    auto *buttons = new QDialogButtonBox(kind == Kind::Alert ? QDialogButtonBox::Ok
                                                             : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    if (kind != Kind::Alert)
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // The page's script waits for the answer; the program goes on meanwhile.
    QEventLoop wait;
    connect(dialog, &QDialog::finished, &wait, &QEventLoop::quit);
    connect(dialog, &QObject::destroyed, &wait, &QEventLoop::quit);
    m_open = dialog;
    const QPointer<QDialog> stillThere(dialog);
    // The window of the view may be closed while the script waits, and the
    // view with it; the page itself lives on until it has answered.
    const QPointer<QObject> owner = parent();
    setParent(nullptr);
    dialog->show();
    if (typingIn && typingIn != dialog)
        typingIn->activateWindow();
    wait.exec();
    m_open = nullptr;
    // A page that its view let go of meanwhile goes once it has answered.
    if (owner && view && QWebEngineView::forPage(this) == view)
        setParent(owner);
    else
        deleteLater();
    if (!stillThere)
        return false;
    const bool accepted = dialog->result() == QDialog::Accepted;
    if (stop && stop->isChecked())
        m_stopped = true;
    if (field && accepted)
        *text = field->text();
    dialog->hide();
    dialog->deleteLater();
    return accepted;
}

Preview::Preview(QWidget *parent) : LazyBrowser(parent), m_place(new PreviewPlace(this))
{
    setObjectName(QStringLiteral("Pageview"));
    // The engine shows its pages in a Qt Quick widget, which on most systems
    // draws through OpenGL. A window not made for that when it first showed
    // is made anew when the first page comes in: it vanishes and comes back,
    // and may lose the keyboard meanwhile. A hidden widget of the same kind
    // has the window made as the page will need it from the start.
    (new QQuickWidget(this))->hide();
}

LazyBrowser::LazyBrowser(QWidget *parent) : QWebEngineView(parent)
{
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_loading.start(); });
    connect(this, &QWebEngineView::loadFinished, this, [this] { m_loading.invalidate(); });
    connect(this, &QWebEngineView::renderProcessTerminated, this, [this] { m_loading.invalidate(); });
}

qint64 LazyBrowser::loadingFor() const
{
    return m_loading.isValid() ? m_loading.elapsed() : -1;
}

bool LazyBrowser::hasPage() const
{
    // A page the view made for itself is its child.
    return m_page || findChild<QWebEnginePage *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

QWebEnginePage *LazyBrowser::page() const
{
    if (!hasPage()) {
        auto *self = const_cast<LazyBrowser *>(this);
        self->usePage(new ScriptDialogPage(self));
    }
    return QWebEngineView::page();
}

void LazyBrowser::usePage(ScriptDialogPage *page)
{
    m_page = page;
    // A page made anew for a held one keeps the zoom of the page it replaces.
    if (page->zoomFactor() != m_zoom)
        page->setZoomFactor(m_zoom);
    connect(page, &ScriptDialogPage::frozenForLooping, this, &LazyBrowser::pageFrozen);
    emit pageMade(page);
    setPage(page);
}

void LazyBrowser::setPageZoom(double zoom)
{
    m_zoom = zoom;
    if (hasPage() && page()->zoomFactor() != zoom)
        page()->setZoomFactor(zoom);
}

bool LazyBrowser::pageIsHeld() const
{
    const auto *shown = qobject_cast<const ScriptDialogPage *>(m_page.data());
    return shown && (shown->dialogsStopped() || shown->asking() || loadIsStuck());
}

void LazyBrowser::load(const QUrl &url)
{
    auto *old = qobject_cast<ScriptDialogPage *>(m_page.data());
    if (pageIsHeld()) {
        auto *fresh = new ScriptDialogPage(this);
        fresh->takeRowFrom(*old);
        old->leave();
        usePage(fresh);
        m_loading.invalidate();
        // The old page and its script go before the new page comes; one
        // that still waits for its dialog to close goes once it has.
        if (!old->asking())
            delete old;
    }
    QWebEnginePage *shown = page();
    if (auto *ours = qobject_cast<ScriptDialogPage *>(shown))
        ours->signInOnNextLoad(url);
    shown->load(url.adjusted(QUrl::RemoveUserInfo));
}

QUrl LazyBrowser::url() const
{
    return hasPage() ? QWebEngineView::url() : QUrl();
}

// The view tells its page whenever it shows or hides, and makes one to tell
// if there is none yet; that would start the whole engine. A page made
// later learns from the view whether it is visible.
void LazyBrowser::showEvent(QShowEvent *event)
{
    if (hasPage())
        QWebEngineView::showEvent(event);
    else
        QWidget::showEvent(event);
}

void LazyBrowser::hideEvent(QHideEvent *event)
{
    if (hasPage())
        QWebEngineView::hideEvent(event);
    else
        QWidget::hideEvent(event);
}

QUrl Preview::previewCopyUrl()
{
    return QUrl::fromLocalFile(ProgramFolder::statePath(StateFile::PreviewCopy));
}

void Preview::startEngine()
{
    PageRights::grant(QWebEngineProfile::defaultProfile());
}

QString Preview::frozenNotice()
{
    return QStringLiteral("The preview page kept asking for the dialogs you stopped, so it has been paused. "
                          "Click Refresh to run it again.");
}

bool Preview::showsPreviewCopy() const
{
    return hasPage() && url().adjusted(QUrl::RemoveFragment) == previewCopyUrl();
}

void Preview::refreshForTyping()
{
    showAnew(true);
}

void Preview::RefreshPreview()
{
    showAnew(false);
}

void Preview::showAnew(bool forTyping)
{
    startEngine();
    if (auto *shownPage = qobject_cast<ScriptDialogPage *>(page()))
        shownPage->continueRowOnNextLoad(forTyping);
    // The same page is shown anew where it stood; a page held by its script
    // (a dialog open, dialogs stopped by the user, a load that never ends) is
    // replaced by a fresh load.
    if (showsPreviewCopy() && !pageIsHeld()) {
        m_place->holdPicture();
        reload();
    } else {
        load(previewCopyUrl());
    }
    emit refreshed();
}

void Preview::ReloadShownPage()
{
    const QUrl shown = url();
    if (shown.isEmpty()) {
        RefreshPreview();
        return;
    }
    if (auto *shownPage = qobject_cast<ScriptDialogPage *>(page()))
        shownPage->continueRowOnNextLoad(false);
    if (pageIsHeld()) {
        load(shown);
    } else {
        m_place->holdPicture();
        reload();
    }
    emit refreshed();
}
