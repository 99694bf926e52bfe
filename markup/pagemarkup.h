#pragma once

#include <QString>
#include <optional>

// The parts of the home page that the wizard's own builder pages write. Each
// gives the text to append, or nothing where the page writes nothing.
namespace PageMarkup {

// The page's title line: a centred paragraph inside a level-1 heading,
// strong, emphasis and underline; written even for an empty header.
QString header(const QString &header);

// "<hr>" when a line is wanted, else an empty spacer paragraph: the page
// always gets something between its parts.
QString lineOrSpacer(bool line);

// The survey form posting the visitor's name, address and comments to the
// CGI location, when a survey is wanted. The form is left open: the user
// closes it where the page needs it.
std::optional<QString> survey(bool wanted, const QString &cgiLocation);

// The copyright text in fine print behind a spacer, when there is any text
// (blanks count as text).
std::optional<QString> copyright(const QString &text);

} // namespace PageMarkup
