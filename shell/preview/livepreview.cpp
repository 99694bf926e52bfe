#include "shell/preview/livepreview.h"

#include "shell/preview/preview.h"
#include "shell/editor/sourceeditor.h"

LivePreview::LivePreview(SourceEditor *editor, Preview *preview) : QObject(preview), m_preview(preview)
{
    setObjectName(QStringLiteral("livePreview"));
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LivePreview::update);
    m_longWait.setSingleShot(true);
    connect(&m_longWait, &QTimer::timeout, this, &LivePreview::update);
    connect(editor, &SourceEditor::contentChanged, this, &LivePreview::textChanged);
    // The browser has taken the load off its clock by the time this runs.
    connect(preview, &QWebEngineView::loadFinished, this, &LivePreview::loadFinished);
}

void LivePreview::setEnabled(bool on)
{
    m_enabled = on;
    if (!on) {
        m_pause.stop();
        m_longWait.stop();
        m_changed = false;
    }
}

void LivePreview::textChanged()
{
    if (!m_enabled || m_shownAlready)
        return;
    // Every keystroke pushes the update back: it comes once typing pauses.
    m_changed = true;
    m_pause.start();
}

void LivePreview::update()
{
    if (!m_changed)
        return;
    // A load in flight is let finish, and loadFinished() comes back here;
    // one that takes too long is replaced.
    if (const qint64 inFlight = m_preview->loadingFor(); inFlight >= 0 && inFlight < Preview::kStuckLoadMs) {
        m_longWait.start(int(Preview::kStuckLoadMs - inFlight));
        return;
    }
    m_changed = false;
    // A page the user went to from the preview copy is theirs to read.
    if (!m_preview->showsPreviewCopy())
        return;
    m_longWait.stop();
    m_preview->refreshForTyping();
}

void LivePreview::loadFinished()
{
    m_longWait.stop();
    // Typing that goes on has its own update coming when it pauses.
    if (m_changed && !m_pause.isActive())
        update();
}
