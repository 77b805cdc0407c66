#pragma once

#include <QString>

// The application's title as it is formed from the executable's path: the file name without its
// folder (either kind of separator), cut off at its first full stop, its first character as
// stored and the rest in lower case. "C:\Games\BOTTLE.EXE" gives "Bottle".
QString applicationTitle(const QString &executablePath);
