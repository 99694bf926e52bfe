/*
 * Maps three menu entry names to handlers that open the about box, the agreement window and the
 * tip window for a page host.
 */
#include "info/commands.h"

#include "info/aboutwindow.h"
#include "info/agreementwindow.h"
#include "info/tipwindow.h"
#include "shell/kit/menunames.h"

namespace Info {

CommandMap::Feature feature()
{
    using namespace MenuName;
    return {{
        {mnuaboutprogram, [](PageHost &p) { AboutWindow::open(p); }},
        {mnulicenseagreement, [](PageHost &p) { AgreementWindow::open(p); }},
        {mnutip, [](PageHost &p) { TipWindow::open(p); }},
    }};
}

} // namespace Info
