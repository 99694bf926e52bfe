#include "shell/codelink.h"

#include "shell/preview.h"
#include "shell/sourceeditor.h"
#include "shell/sourcemap.h"

#include <QAction>
#include <QChildEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {
SourceMap mapOf(const SourceEditor *editor)
{
    return SourceMap(QByteArrayView(editor->sourceData(), editor->sourceSize()));
}
} // namespace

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
                SourceMap::pathFromScript(value, &path) ? mapOf(editor.data()).startTagOf(path) : SourceMap::Range{};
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
    m_preview->page()->runJavaScript(SourceMap::revealScript(mapOf(m_editor).pathAt(position)),
                                     QWebEngineScript::ApplicationWorld);
}

void CodeLink::openPreviewMenu(QPoint previewPoint)
{
    QMenu *menu = m_preview->createStandardContextMenu();
    if (m_preview->showsPreviewCopy()) {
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
