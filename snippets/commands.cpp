/*
 * Collects the snippet feature's commands. A map from menu entry names to lambdas opens the
 * matching window, passing a Kind where one window serves several entries. The direct inserts and
 * form prompts then add their own handlers. The result is returned together with
 * OpenBlockFlag::follow.
 */
#include "snippets/commands.h"

#include "shell/kit/menunames.h"
#include "shell/kit/pagehost.h"
#include "snippets/appletwindow.h"
#include "snippets/comboboxwindow.h"
#include "snippets/directinserts.h"
#include "snippets/formprompts.h"
#include "snippets/fractionwindow.h"
#include "snippets/imagebuttonwindow.h"
#include "snippets/imagelinkwindow.h"
#include "snippets/imagewindows.h"
#include "snippets/linkwindow.h"
#include "snippets/listwindow.h"
#include "snippets/openblockflag.h"
#include "snippets/pagepropertieswindow.h"
#include "snippets/pushbuttonwindow.h"
#include "snippets/scriptwindow.h"
#include "snippets/tablewindow.h"
#include "snippets/textblockwindow.h"

namespace Snippets {

CommandMap::Feature feature()
{
    using namespace MenuName;
    CommandMap::Handlers h{
        {mnuaddtext, [](PageHost &p) { TextBlockWindow::open(p, TextBlockWindow::Kind::AddText); }},
        {mnubullet, [](PageHost &p) { ListWindow::open(p, ListMarkup::Kind::Numbered); }},
        {mnuimplement, [](PageHost &p) { ListWindow::open(p, ListMarkup::Kind::Bullet); }},
        {mnufraction, [](PageHost &p) { FractionWindow::open(p); }},
        {mnuInsertScript, [](PageHost &p) { ScriptWindow::open(p); }},
        {mnujava, [](PageHost &p) { AppletWindow::open(p); }},
        {mnucombo, [](PageHost &p) { ComboBoxWindow::open(p); }},
        {mnupush, [](PageHost &p) { PushButtonWindow::open(p); }},
        {mnuimage, [](PageHost &p) { ImageButtonWindow::open(p); }},
        {mnuSetProperties,
         [](PageHost &p) { PagePropertiesWindow::open(p, PagePropertiesWindow::Kind::SetProperties); }},
        {mnuaddimage, [](PageHost &p) { ImageWindow::open(p, ImageWindow::Kind::AddImage); }},
        {mnuaddlink, [](PageHost &p) { LinkWindow::open(p, LinkWindow::Kind::Hyperlink); }},
        {mnucreateemail, [](PageHost &p) { LinkWindow::open(p, LinkWindow::Kind::EmailLink); }},
        {mnuimagelink, [](PageHost &p) { ImageLinkWindow::open(p); }},
        {mnucreatetable, [](PageHost &p) { TableWindow::open(p); }},
    };
    // These additions run after the window entries, so their names join the same map.
    DirectInserts::addCommands(h);
    FormPrompts::addCommands(h);
    // The feature pairs the handlers with the open-block flag's follow function.
    return {h, &OpenBlockFlag::follow};
}

} // namespace Snippets
