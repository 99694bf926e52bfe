/*
 * The program's modal boxes. Each builds its dialog on the stack, runs it with exec() and returns
 * what was chosen.
 */
#include "shell/kit/prompts.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

QString PromptText(QWidget *parent, const QString &message, const QString &title)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PromptText"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(message);
    // A message may name a file or an address: shown as it is, never read
    // as markup.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    // Cancel or closing the box gives the empty text, the same as accepting an empty field.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

bool AskYesNo(QWidget *parent, const QString &message, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("AskYesNo"));
    box.setTextFormat(Qt::PlainText);
    // With Yes as the default button, Enter answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ShowMessage(QWidget *parent, const QString &message, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ShowMessage"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
