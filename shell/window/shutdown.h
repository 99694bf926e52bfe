#pragma once

#include <functional>

class DocumentCommands;
class LastRunRescue;
class QWidget;
class SourceCopies;

// The end of the run. Closing the main window, by any means, asks once
// whether to save the page, removes the state files that only a running
// copy needs and takes the run marker away; ending at once skips all of
// that but keeps the typed text in the backup copy.
class ShutDown
{
public:
    // The question belongs to the window, and Yes saves as Save As does.
    // The rescue is told when the end begins and how it ends; ended is
    // called last, when the program is to end now.
    ShutDown(QWidget *window, DocumentCommands *documents, SourceCopies *copies, LastRunRescue &rescue,
             std::function<void()> ended);

    // A close request: true when it starts the shutdown, which is then
    // done; false when one is already under way.
    bool closeRequested();
    // Ends now: no question, no state file removed (the run marker
    // included). The backup copy is written first, so that the text typed
    // since the last one is not lost.
    void endAtOnce();

private:
    void run();

    QWidget *m_window;
    DocumentCommands *m_documents;
    SourceCopies *m_copies;
    LastRunRescue &m_rescue;
    std::function<void()> m_ended;
    // The program is ending; nothing new is to be asked.
    bool m_underWay = false;
};
