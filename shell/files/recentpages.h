#pragma once

#include <QString>
#include <QStringList>

// The pages last opened or saved, most recent first, kept in the per-user
// settings store so that the next run offers them too.
namespace RecentPages {

constexpr int kMaxPages = 8;

QStringList list();
// Puts the page at the front; a page already listed moves there, and the
// oldest beyond the limit drop off.
void remember(const QString &path);
void forget(const QString &path);

// The caption of the menu entry at that position (0 is the first): its
// number as access key and the page's full path.
QString caption(int index, const QString &path);

} // namespace RecentPages
