#include "shell/kit/filedialog.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace FileDialog {

namespace {
// "Description|pattern|Description|pattern|" as the dialog's name filters.
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    return filters;
}

// "*.*" stands for every file, also one without a dot in its name.
void matchAllFilesForStarDotStar(QFileDialog *dialog, const QString &filter)
{
    if (filter.endsWith(QLatin1String("(*.*)")))
        if (auto *model = dialog->findChild<QFileSystemModel *>())
            model->setNameFilters({QStringLiteral("*")});
}
} // namespace

QFileDialog *create(QWidget *window, const QString &name)
{
    auto *dialog = new QFileDialog(window);
    dialog->setObjectName(name);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog](const QString &f) { matchAllFilesForStarDotStar(dialog, f); });
    return dialog;
}

QString run(QFileDialog *dialog, const QString &filter, int initialFilter, Kind kind)
{
    const QStringList filters = nameFilters(filter);
    // A save dialog gives the name in its box the extension of each filter
    // selected; choosing the filters in open mode keeps the remembered name
    // as it was.
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(filters);
    if (initialFilter >= 1 && initialFilter <= filters.size())
        dialog->selectNameFilter(filters[initialFilter - 1]);
    matchAllFilesForStarDotStar(dialog, dialog->selectedNameFilter());
    dialog->setAcceptMode(kind == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(kind == Kind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog->selectedFiles().constFirst();
    dialog->selectFile(chosen); // starts there next time
    return chosen;
}

} // namespace FileDialog
