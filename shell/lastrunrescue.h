#pragma once

#include "shell/recovery.h"

#include <memory>

class MainWindow;
class QLockFile;

// The run's hold on its state folder, and what an earlier run left there.
// Before anything is written the folder is marked as this run's (or, when
// another copy holds it, a folder of its own is taken) and what a run that
// did not end normally left is moved aside; once the main window takes
// input, the user is asked whether to open it.
class LastRunRescue
{
public:
    explicit LastRunRescue(MainWindow &window);
    ~LastRunRescue();

    // Marks the state folder and moves aside what earlier runs left.
    void claimAndRescue();
    // Asks about a rescued page the first time the main window takes input.
    void offerWhenReady();

    // The run ended normally: the marker goes with its lock.
    void endNormally();
    // The run ends without its closing steps: the lock is let go of and the
    // marker stays, so that the next start offers what was left.
    void leaveMarker();

private:
    void ask();

    MainWindow &m_window;
    std::unique_ptr<QLockFile> m_lock;
    bool m_lastRunDidNotEnd = false;
    Recovery::Rescued m_rescued;
};
