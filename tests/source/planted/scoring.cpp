#include "page/pagemirror.h"
#include "bottle.h"
