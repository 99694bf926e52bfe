#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The file dialog every window of the program uses: the toolkit's own
// dialog rather than the platform's, so that users and tests see the same
// one, with filter lists written as "Description|pattern|...".
namespace FileDialog {

// The filter with the single entry for every file.
inline QString allFilesFilter()
{
    return QStringLiteral("All Files (*.*)|*.*|");
}

// A dialog that belongs to the window and lives as long as it does.
QFileDialog *create(QWidget *window, const QString &name);

enum class Kind { Open, Save };

// Shows the dialog with the filter list and its initial filter (counted
// from 1; 0 leaves the choice to the dialog). Returns the chosen file's full
// path, or the empty text when the user cancelled. The dialog opens on the
// file chosen in its previous use.
QString run(QFileDialog *dialog, const QString &filter, int initialFilter, Kind kind);

} // namespace FileDialog
