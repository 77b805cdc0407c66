#include "application.h"
#ifdef Q_OS_WASM
#endif
