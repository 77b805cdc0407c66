#include "heardtext.h"

#include <QString>

QString heardText(const QString &drawn)
{
    QString heard = drawn;
    heard.replace(QStringLiteral("..."), QStringLiteral("\u2026"));
    // A hyphen after a letter with two spaces or more after it, a lower-case letter next, ends a
    // line inside a word; a hyphen with no space after it joins two words, and stays. (By hand:
    // the code Qt's regular expressions compile as they run reads, to memcheck, memory never set.)
    for (qsizetype hyphen = heard.indexOf(u'-'); hyphen >= 0;
         hyphen = heard.indexOf(u'-', hyphen + 1)) {
        qsizetype next = hyphen + 1;
        while (next < heard.size() && heard.at(next).isSpace())
            ++next;
        if (hyphen > 0 && heard.at(hyphen - 1).isLetter() && next - hyphen > 2 &&
            next < heard.size() && heard.at(next).isLower())
            heard.remove(hyphen, next - hyphen);
    }
    return heard;
}
