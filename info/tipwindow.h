#pragma once

#include "shell/kit/windowkit.h"

#include <QStringList>
#include <functional>
#include <memory>

class PageHost;
class QCheckBox;
class QLabel;
class QSettings;

// The show-tips setting in the per-user settings store (UserSettings): the
// key "Show Tips at Startup" in the section "Options", the value "1" or "0".
namespace TipSetting {
// A missing value counts as shown; only a value that reads 0 switches the
// window off.
bool showTips();
// Writes "1" or "0" and puts it on disk at once.
void setShowTips(bool show);
} // namespace TipSetting

// `frmTip` "Tip of the Day": one line of the tips file beside the program,
// picked at random, another on "Next Tip", and a box that switches the
// window off for good.
class TipWindow : public WindowKit::ToolWindow
{
    Q_OBJECT
public:
    static const QString name;

    // The numbers behind the random pick: each call gives the next one,
    // 0 <= r < 1.
    using Random = std::function<double()>;
    // A generator seeded from the system clock: the program's own.
    static Random clockSeeded();

    // Shows the window, or brings the open one to the front. When the
    // setting reads 0 a closed window stays closed and nothing is returned.
    // An empty random source stands for clockSeeded().
    static TipWindow *open(PageHost &host, Random random = {});

    // Fills the tip list from the file, one tip a line (an empty line is a
    // tip too), and shows one at random. False, with the list and the tip
    // area left as they were, when there is no such file to read.
    bool loadTips(const QString &path);
    // Shows the tip with the current number, when there is any tip at all.
    void displayCurrentTip();

    // What the tip area says when the tips file is missing.
    static QString notFoundMessage();

private:
    TipWindow(PageHost &host, Random random);
    // loadTips() for the text of a tips file already read.
    bool loadTipsText(const QString &text);
    void pickAtRandom();
    void okClicked();

    PageHost &m_host;
    Random m_random;
    QStringList m_tips;
    int m_current = 0; // from 1 to the number of tips
    QLabel *m_tipText = nullptr;
    QCheckBox *m_showAtStartup = nullptr;
};
