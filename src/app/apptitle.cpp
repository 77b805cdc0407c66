/*
 * Takes the title from the path's text alone, without looking at the disk.
 */
#include "apptitle.h"

#include <algorithm>

QString applicationTitle(const QString &executablePath)
{
    // With no separator both searches give -1, so the name starts at 0.
    const qsizetype folderEnd =
        std::max(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    QString name = executablePath.mid(folderEnd + 1);
    if (const qsizetype stop = name.indexOf(u'.'); stop >= 0)
        name.truncate(stop);
    return name.left(1) + name.mid(1).toLower();
}
