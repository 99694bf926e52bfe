#pragma once

#include "markup/alignment.h"

#include <QString>

// The blocks that wrap code written elsewhere: a script and a Java applet.
namespace CodeBlocks {

enum class Language { VBScript, JavaScript, Other };

// The script wrapped for its language; with runOnServer a VBScript becomes a
// server-side block (the box means nothing for the other languages).
// otherName names the language of Other.
QString script(Language language, bool runOnServer, const QString &otherName, const QString &code);

struct AppletFields
{
    QString source;  // the applet's class
    QString baseUrl; // its code base
    QString width;
    QString height;
    QString message; // for browsers without Java
};

// The applet inside an aligned paragraph.
QString applet(Snippets::Alignment alignment, const AppletFields &fields);

} // namespace CodeBlocks
