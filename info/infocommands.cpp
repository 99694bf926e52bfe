// The commands that open the tip window, the about box and the agreement
// window, by the names of their menu entries.
#include "info/aboutwindow.h"
#include "info/agreementwindow.h"
#include "info/tipwindow.h"
#include "shell/commandmap.h"
#include "shell/mainwindow.h"

void CommandMap::addInfoCommands(Handlers &h)
{
    h.insert(QStringLiteral("mnuaboutprogram"), [](MainWindow &w) { AboutWindow::open(w); });
    h.insert(QStringLiteral("mnulicenseagreement"), [](MainWindow &w) { AgreementWindow::open(w); });
    h.insert(QStringLiteral("mnutip"), [](MainWindow &w) { TipWindow::open(w); });
}
