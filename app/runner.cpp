#include "app/runner.h"

int RunReadingMap(int, char**) { return 0; }
