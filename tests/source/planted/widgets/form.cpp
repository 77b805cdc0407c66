#include "bottle.h"
#include "app/application.h"
#include "form.h"
