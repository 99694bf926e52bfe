#include "markup/codeblocks.h"

namespace CodeBlocks {

QString script(Language language, bool runOnServer, const QString &otherName, const QString &code)
{
    const QString scriptEnd = QStringLiteral("</script></p>");
    // Only the JavaScript opening has a blank before "="; each opening is
    // kept letter for letter as users have always been given it.
    switch (language) {
    case Language::JavaScript:
        return QStringLiteral("<p><script language = 'JavaScript'>") + code + scriptEnd;
    case Language::Other:
        return QStringLiteral("<p><script language= '") + otherName + QStringLiteral("'>") + code + scriptEnd;
    case Language::VBScript:
        break;
    }
    if (runOnServer)
        return QStringLiteral("<p><%") + code + QStringLiteral("%></p>");
    return QStringLiteral("<p><script language= 'VBScript'>") + code + scriptEnd;
}

QString applet(Snippets::Alignment alignment, const AppletFields &f)
{
    return Snippets::alignedParagraph(alignment) + QStringLiteral("<applet code = '") + f.source
        + QStringLiteral("' codebase = '") + f.baseUrl + QStringLiteral("' align = 'top' width = '") + f.width
        + QStringLiteral("' height = '") + f.height + QStringLiteral("'>") + f.message
        + QStringLiteral("</applet></p>");
}

} // namespace CodeBlocks
