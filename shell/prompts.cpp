/*
 * Three modal prompts on Qt's stock dialogs: each is made on the stack, given an object name after
 * its function, shown with exec() and destroyed on return.
 */
#include "shell/prompts.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

// OK gives the typed text; Cancel or closing the dialog gives the empty text, which callers cannot
// tell apart from OK on an empty field.
QString PromptText(QWidget *parent, const QString &message, const QString &title)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PromptText"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(message);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

// Yes is the default button, so Enter answers Yes; any other way out of the box returns false.
bool AskYesNo(QWidget *parent, const QString &message, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("AskYesNo"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ShowMessage(QWidget *parent, const QString &message, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ShowMessage"));
    box.exec();
}
