#pragma once

class LastRunRescue;
class MainWindow;

// The end of the run. Closing the main window, by any means, asks once
// whether to save the page, removes the state files that only a running
// copy needs and takes the run marker away; ending at once skips all of
// that but keeps the typed text in the backup copy.
class ShutDown
{
public:
    ShutDown(MainWindow &window, LastRunRescue &rescue);

    // A close request: true when it starts the shutdown, which is then
    // done; false when one is already under way.
    bool closeRequested();
    // Ends now: no question, no state file removed (the run marker
    // included). The backup copy is written first, so that the text typed
    // since the last one is not lost.
    void endAtOnce();

    // The program is ending; nothing new is to be asked.
    bool underWay() const { return m_underWay; }

private:
    void run();

    MainWindow &m_window;
    LastRunRescue &m_rescue;
    bool m_underWay = false;
};
