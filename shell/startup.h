#pragma once

class LastRunRescue;
class MainWindow;

// What happens between the load of the main window and its first input:
// the state folder is claimed, the window and the splash come up, the page
// starts as "<html>", the welcome window shows when its switch file asks for
// it, and the browser engine starts once the window has painted.
class StartUp
{
public:
    StartUp(MainWindow &window, LastRunRescue &rescue);

    void run();

private:
    MainWindow &m_window;
    LastRunRescue &m_rescue;
};
