#include "heardtext.h"

#include <QRegularExpression>
#include <QString>

QString heardText(const QString &drawn)
{
    // A hyphen between letters with two spaces or more after it, a lower-case one next, ends a
    // line inside a word; a hyphen with no space after it joins two words, and stays.
    static const QRegularExpression lineBreak(QStringLiteral("(\\p{L})-\\s{2,}(\\p{Ll})"));
    static const QRegularExpression dots(QStringLiteral("\\.{3}"));
    QString heard = drawn;
    heard.replace(lineBreak, QStringLiteral("\\1\\2"));
    heard.replace(dots, QStringLiteral("\u2026"));
    return heard;
}
