#pragma once

class LastRunRescue;
class PageEvents;
class Preview;
class QWidget;
class SourceCopies;
class SourceEditor;
class StatusClock;
class StatusNotices;

// What happens between the load of the main window and its first input:
// the state folder is claimed, the window and the splash come up, the page
// starts as "<html>", the welcome window shows when its switch file asks for
// it, and the browser engine starts once the window has painted.
class StartUp
{
public:
    // The main window and the parts of it that the start-up brings up.
    struct Parts
    {
        QWidget *window = nullptr;
        SourceEditor *editor = nullptr;
        SourceCopies *copies = nullptr;
        Preview *preview = nullptr;
        StatusClock *clock = nullptr;
        StatusNotices *notices = nullptr;
        PageEvents *events = nullptr;
        LastRunRescue *rescue = nullptr;
    };

    explicit StartUp(const Parts &parts);

    void run();

private:
    Parts m_parts;
};
