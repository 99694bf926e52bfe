#pragma once

#include <QString>

class QWidget;

// The program's modal boxes. Each runs its own event loop, so the timers of
// the main window keep firing while it is open. Messages are plain text: a
// file name or an address in one is shown as it is, never read as markup.

// A prompt with the message, an edit field, OK and Cancel. Returns the text
// exactly as typed, or the empty text on Cancel.
QString PromptText(QWidget *parent, const QString &message, const QString &title);

// A question with the buttons Yes and No and no icon. True for Yes.
bool AskYesNo(QWidget *parent, const QString &message, const QString &title);

// A plain message with an OK button, for the program's own failure reports.
void ShowMessage(QWidget *parent, const QString &message, const QString &title);
