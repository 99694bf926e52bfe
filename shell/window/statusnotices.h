#pragma once

#include "shell/kit/outcome.h"

#include <QHash>
#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;

// What the status bar says: a passing notice, until something else shows
// there, and lasting notices by key (a state file's name, "folder",
// "recovery") that stay, whatever else shows, until dropped or replaced.
class StatusNotices : public QObject
{
    Q_OBJECT
public:
    explicit StatusNotices(QStatusBar *bar);

    void show(const QString &text);
    void keep(const QString &key, const QString &text);
    void drop(const QString &key);
    // The text of the lasting notice of that key, or empty.
    QString text(const QString &key) const;

    // How a write of a state file went: a failure stays, with the file's
    // name, until a later write of that file succeeds.
    bool noteStateFile(const QString &fileName, const Outcome &outcome);

private:
    QStatusBar *m_bar;
    QHash<QString, QLabel *> m_lasting;
};
