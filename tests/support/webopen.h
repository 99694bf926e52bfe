#pragma once

// Open From Web Page through its real prompt, as the user goes through it.
#include "shell/mainwindow.h"
#include "shell/window/documentcommands.h"
#include "tests/support/fixture.h"

#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>

namespace TestSupport {

// Types the address into the prompt and answers what follows: the
// progress window is cancelled when `cancel` is set, each message is
// noted and closed. Gives the messages joined by '|', empty when the page
// opened.
inline QString openFromWebPage(MainWindow *window, const QString &address, bool cancel = false)
{
    QStringList messages;
    const ModalAnswers::Action whicheverComes = [&](QWidget *modal) {
        if (qobject_cast<QProgressDialog *>(modal)) {
            if (cancel)
                pressButton(QStringLiteral("Cancel"))(modal);
            return;
        }
        messages << qobject_cast<QMessageBox *>(modal)->text();
        pressButton(QStringLiteral("OK"))(modal);
    };
    ModalAnswers answers({typeAndOk(address), whicheverComes, whicheverComes}, 120000);
    window->documents()->openFromWebPage();
    return messages.join(QLatin1Char('|'));
}

} // namespace TestSupport
