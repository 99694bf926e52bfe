#pragma once

#include <QObject>
#include <QTimer>

class Preview;
class SourceEditor;

// "Update Preview As You Type": while it is on, the preview shows the
// source text anew once typing pauses, as the refresh button would. It
// listens to the editor's changes and refreshes the preview; the preview
// copy it shows is written by SourceCopies at every change.
//
// One update follows a burst of changes, never more than one load is in
// flight, and the latest text always wins: text changed while a load was in
// flight is shown by one more update once that load is done. A load that
// takes longer than the preview's kStuckLoadMs (a picture from a server that
// does not answer, a script that never ends) holds the update back no
// longer: the update shows the text in a page made anew. While the preview
// shows another page (a link followed, a fetched web page), typing leaves
// it alone.
class LivePreview : public QObject
{
    Q_OBJECT
public:
    LivePreview(SourceEditor *editor, Preview *preview);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // While set, the changes of the text are shown in the preview already
    // (the user made them there): they bring no update.
    void setShownAlready(bool yes) { m_shownAlready = yes; }

    // How long typing has to pause before the preview follows.
    static constexpr int kPauseMs = 300;

private:
    void textChanged();
    void update();
    void loadFinished();

    Preview *m_preview;
    QTimer m_pause;
    // Runs while an update waits for a load in flight: when it is up, the
    // update goes ahead.
    QTimer m_longWait;
    bool m_enabled = false;
    // The text changed since the last update began.
    bool m_changed = false;
    bool m_shownAlready = false;
};
