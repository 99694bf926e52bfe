#include "markup/pagemarkup.h"

namespace PageMarkup {

QString header(const QString &header)
{
    return QStringLiteral("<h1><strong><em><u><p align = 'center'>") + header
        + QStringLiteral("</p></u></em></strong></h1>");
}

QString lineOrSpacer(bool line)
{
    return line ? QStringLiteral("<hr>") : QStringLiteral("<p>&nbsp;</p>");
}

std::optional<QString> survey(bool wanted, const QString &cgiLocation)
{
    // When the form is not wanted, nullopt tells the caller to write nothing; otherwise the CGI
    // location goes into the action as given.
    if (!wanted)
        return std::nullopt;
    return QStringLiteral("<form action = '") + cgiLocation
        + QStringLiteral("' method = 'post'>"
                         "<p><input type = 'text' size = '20' name = 'Username'>Your name</p>"
                         "<p><input type = 'text' size = '20' name = 'Useremail'>Your E-mail Address</p>"
                         "<p><textarea name = 'Usercomments' rows = '6' cols = '20'></textarea>Your comments</p>"
                         "<p><input type = 'submit' name = 'Userclickedsubmit_ignore' value = 'Submit'>  "
                         "<input type = 'reset' name = 'reset_button' value = 'reset'></p>");
}

std::optional<QString> copyright(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return QStringLiteral("<p>&nbsp;</p><h6><p>") + text + QStringLiteral("</p></h6>");
}

} // namespace PageMarkup
