#pragma once

#include <QString>

// The fragments of the table builder, each written on its own at the caret
// as the user clicks: the table grows in the source while it is built.
namespace TableMarkup {

// The table's alignment, recorded by "Set Properties"; Unset until then.
enum class Alignment { Unset, Left, Center, Right, None };

// "<table>", written whenever the builder opens.
QString opening();

// The properties: for Left "<div align = 'left'><left><table border = '" +
// border + "' cellpadding = '" + padding + "' cellspacing = '" + spacing +
// "'>", Center and Right alike, and None (or Unset) the plain
// "<table border = '" + ... + "'>".
QString properties(Alignment alignment, const QString &border, const QString &padding, const QString &spacing);

// "<td>" + text + "</td>".
QString cell(const QString &text);
// A cell left open for the text block window to fill, and its end.
QString cellStart();
QString cellEnd();

// "</tr><tr>": rows are only separated, never opened or closed.
QString newRow();

// "</table></left></div>" and the like for Left, Center and Right;
// "</table>" when the alignment is None or was never set.
QString closing(Alignment alignment);

} // namespace TableMarkup
