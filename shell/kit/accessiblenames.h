#pragma once

#include <QString>

class QWidget;

namespace WindowKit {

// Gives every input control of the window that has no accessible name one,
// so that a screen reader can say what each field is for: the text of the
// label whose buddy it is, else its own caption (tool tip, placeholder), else
// a readable form of its objectName ("txtUserName" gives "User Name").
// Controls named already are left as they are. Runs whenever a ToolWindow
// or the main window is shown, so every window gets it.
void nameControlsForAssistiveTools(QWidget *window);
// "txtUserName" -> "User Name", "Text1" -> "Text 1", "cbosize" -> "Size".
QString readableName(const QString &objectName);

} // namespace WindowKit
