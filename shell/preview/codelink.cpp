#include "shell/preview/codelink.h"

#include "shell/preview/preview.h"
#include "shell/editor/sourceeditor.h"
#include "html/sourcemap.h"

#include <QAction>
#include <QChildEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>

namespace {
SourceMap mapOf(const SourceEditor *editor)
{
    return SourceMap(QByteArrayView(editor->sourceData(), editor->sourceSize()));
}

// Entries of the browser's own context menu that would do nothing here: the
// preview opens no second browser window (a link in a new tab or window,
// the page's source) and saves nothing (the page, a link's target, a
// picture, a sound or film). The program saves the page from its code.
constexpr QWebEnginePage::WebAction kNothingHere[] = {
    QWebEnginePage::SavePage,           QWebEnginePage::DownloadLinkToDisk,  QWebEnginePage::DownloadImageToDisk,
    QWebEnginePage::DownloadMediaToDisk, QWebEnginePage::OpenLinkInNewTab,   QWebEnginePage::OpenLinkInNewWindow,
    QWebEnginePage::OpenLinkInNewBackgroundTab, QWebEnginePage::ViewSource,
};

// Takes the entries away, and the separators left at an end or in a row.
void dropEntries(QMenu *menu, QWebEnginePage *page)
{
    for (const QWebEnginePage::WebAction entry : kNothingHere)
        menu->removeAction(page->action(entry));
    bool separatorBefore = true;
    QAction *lastSeparator = nullptr;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            separatorBefore = false;
            lastSeparator = nullptr;
            continue;
        }
        if (separatorBefore) {
            menu->removeAction(action);
            continue;
        }
        separatorBefore = true;
        lastSeparator = action;
    }
    if (lastSeparator)
        menu->removeAction(lastSeparator);
}

// Edits kept apart at most; beyond that they are taken together as one,
// which loses the elements between them and never more.
constexpr size_t kMostEdits = 4096;
} // namespace

CodeLink::Edit CodeLink::combined(const Edit &first, const Edit &second)
{
    // The second edit's ends, in the text before the first; an end inside
    // the first edit's new bytes stands for the whole of it.
    const qsizetype firstEnd = first.at + first.inserted;
    const auto before = [&](qsizetype p, qsizetype inside) {
        return p <= first.at ? p : p >= firstEnd ? p - first.inserted + first.removed : inside;
    };
    const qsizetype start = std::min(first.at, before(second.at, first.at));
    const qsizetype end = std::max(first.at + first.removed, before(second.at + second.removed, first.at + first.removed));
    const qsizetype removed = end - start;
    return {start, removed, removed + first.inserted - first.removed + second.inserted - second.removed};
}

CodeLink::CodeLink(SourceEditor *editor, Preview *preview) : QObject(preview), m_editor(editor), m_preview(preview)
{
    setObjectName(QStringLiteral("codeLink"));
    // The page gets the mouse through a widget of the engine's inside the
    // browser, made when the first page comes; its clicks are watched there.
    preview->installEventFilter(this);
    for (QObject *child : preview->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }

    preview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(preview, &QWidget::customContextMenuRequested, this, &CodeLink::openPreviewMenu);
    connect(editor, &SourceEditor::contextMenuBuilding, this, &CodeLink::addToEditorMenu);

    // The program's refresh reads the copy as the text is at that moment.
    // A load it did not ask for (the page's own Reload, Back to the copy)
    // reads it as it is when the load starts.
    connect(preview, &Preview::refreshed, this, [this] {
        takeShownText();
        m_loadAsked = true;
    });
    connect(preview, &QWebEngineView::loadStarted, this, [this] {
        if (!m_loadAsked)
            takeShownText();
        m_loadAsked = false;
    });
    // A load that told of its start before the refresh did is over.
    connect(preview, &QWebEngineView::loadFinished, this, [this] { m_loadAsked = false; });
    // The editor announces each insertion and deletion before it is made,
    // with its byte position and length.
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this, [this](int position, int type, const char *, int length) {
        if (length <= 0)
            return;
        if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT)
            noteEdit({position, 0, length});
        else if (type & QsciScintillaBase::SC_MOD_BEFOREDELETE)
            noteEdit({position, length, 0});
    });
}

void CodeLink::takeShownText()
{
    m_shownText = m_editor->sourceBytes();
    m_shownKnown = true;
    m_edits.clear();
}

void CodeLink::noteEdit(Edit edit)
{
    if (!m_shownKnown)
        return;
    // Typing goes on where it left off: one edit that grows.
    if (!m_edits.empty()) {
        Edit &last = m_edits.back();
        if (edit.at <= last.at + last.inserted && edit.at + edit.removed >= last.at) {
            last = combined(last, edit);
            return;
        }
    }
    m_edits.push_back(edit);
    if (m_edits.size() > kMostEdits) {
        Edit all = m_edits.front();
        for (size_t i = 1; i < m_edits.size(); ++i)
            all = combined(all, m_edits[i]);
        m_edits.assign(1, all);
    }
}

std::optional<qsizetype> CodeLink::nowAt(qsizetype shownByte) const
{
    qsizetype p = shownByte;
    for (const Edit &edit : m_edits) {
        if (p < edit.at)
            continue;
        if (p < edit.at + edit.removed)
            return std::nullopt;
        p += edit.inserted - edit.removed;
    }
    return p;
}

qsizetype CodeLink::shownAt(qsizetype position) const
{
    qsizetype p = position;
    for (auto edit = m_edits.rbegin(); edit != m_edits.rend(); ++edit) {
        if (p < edit->at)
            continue;
        p = p < edit->at + edit->inserted ? edit->at : p - edit->inserted + edit->removed;
    }
    return p;
}

SourceMap CodeLink::shownMap() const
{
    return m_shownKnown ? SourceMap(QByteArrayView(m_shownText)) : mapOf(m_editor);
}

SourceMap::Range CodeLink::startTagNow(SourceMap::Path path) const
{
    const SourceMap shown = shownMap();
    for (;;) {
        const SourceMap::Range then = shown.startTagOf(path);
        if (!then.isValid())
            return {};
        const std::optional<qsizetype> first = nowAt(then.start);
        const std::optional<qsizetype> last = nowAt(then.end - 1);
        if (first && last && *first <= *last)
            return {*first, *last + 1};
        // The tag is gone, or cut: the element around it.
        if (path.isEmpty())
            return {};
        path.removeLast();
    }
}

bool CodeLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_preview) {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ControlModifier)
            || !m_preview->showsPreviewCopy())
            return false;
        // The page never sees the click: a link is not followed, a button not pressed.
        m_swallowRelease = true;
        if (event->type() == QEvent::MouseButtonPress)
            showCodeAt(static_cast<QWidget *>(watched)->mapTo(m_preview, mouse->position()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_swallowRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_swallowRelease = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CodeLink::showCodeAt(QPointF previewPoint)
{
    if (!m_preview->showsPreviewCopy())
        return;
    // The page's coordinates are the view's pixels at the page's zoom.
    const QPointF inPage = previewPoint / m_preview->zoomFactor();
    // The answer may come as the window closes, the editor gone before the
    // browser.
    const QPointer<CodeLink> self = this;
    const QPointer<SourceEditor> editor = m_editor;
    m_preview->page()->runJavaScript(
        SourceMap::pathScriptAt(inPage), QWebEngineScript::ApplicationWorld, [self, editor](const QVariant &value) {
            if (!self || !editor)
                return;
            SourceMap::Path path;
            const SourceMap::Range tag =
                SourceMap::pathFromScript(value, &path) ? self->startTagNow(path) : SourceMap::Range{};
            if (tag.isValid()) {
                // The caret at the tag's start, where the element begins;
                // the whole tag in view where it fits.
                editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(tag.end),
                                      static_cast<long>(tag.start));
                editor->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, static_cast<unsigned long>(tag.end),
                                      static_cast<long>(tag.start));
                editor->setFocus(Qt::MouseFocusReason);
            }
            emit self->codeShown(tag.isValid());
        });
}

void CodeLink::showInPreview(qsizetype position)
{
    if (!m_preview->showsPreviewCopy())
        return;
    m_preview->page()->runJavaScript(SourceMap::revealScript(shownMap().pathAt(shownAt(position))),
                                     QWebEngineScript::ApplicationWorld);
}

void CodeLink::openPreviewMenu(QPoint previewPoint)
{
    QMenu *menu = m_preview->createStandardContextMenu();
    dropEntries(menu, m_preview->page());
    if (m_preview->showsPreviewCopy()) {
        if (!menu->isEmpty())
            menu->addSeparator();
        QAction *showCode = menu->addAction(QStringLiteral("Show Code"));
        showCode->setObjectName(QStringLiteral("showCode"));
        connect(showCode, &QAction::triggered, this, [this, previewPoint] { showCodeAt(previewPoint); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_preview->mapToGlobal(previewPoint));
}

void CodeLink::addToEditorMenu(QMenu *menu, qsizetype position)
{
    menu->addSeparator();
    QAction *show = menu->addAction(QStringLiteral("Show in Preview"));
    show->setObjectName(QStringLiteral("showInPreview"));
    // Another page in the preview has no element of this code.
    show->setEnabled(m_preview->showsPreviewCopy());
    connect(show, &QAction::triggered, this, [this, position] { showInPreview(position); });
}
