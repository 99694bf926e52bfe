#pragma once

#include "shell/files/recovery.h"

#include <memory>

class DocumentCommands;
class QLockFile;
class QWidget;
class StatusNotices;

// The run's hold on its state folder, and what an earlier run left there.
// Before anything is written the folder is marked as this run's (or, when
// another copy holds it, a folder of its own is taken) and what a run that
// did not end normally left is moved aside; once the main window takes
// input, the user is asked whether to open it.
class LastRunRescue
{
public:
    // The question belongs to the window and waits for it to take input;
    // the page the user takes is opened as Open does, and where the pages
    // are kept is said in the status bar.
    LastRunRescue(QWidget *window, StatusNotices *notices, DocumentCommands *documents);
    ~LastRunRescue();

    // Marks the state folder and moves aside what earlier runs left.
    void claimAndRescue();
    // Asks about a rescued page the first time the main window takes input.
    void offerWhenReady();
    // The run has begun to end: a question not yet asked is not asked, and
    // the pages wait for the next start.
    void withdrawOffer();

    // The run ended normally: the marker goes with its lock.
    void endNormally();
    // The run ends without its closing steps: the lock is let go of and the
    // marker stays, so that the next start offers what was left.
    void leaveMarker();

private:
    void ask();

    QWidget *m_window;
    StatusNotices *m_notices;
    DocumentCommands *m_documents;
    std::unique_ptr<QLockFile> m_lock;
    bool m_lastRunDidNotEnd = false;
    Recovery::Rescued m_rescued;
    bool m_withdrawn = false;
};
