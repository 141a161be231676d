// The shared fixture of the register window suites (its window class needs the meta-object compiler).
#include "fixture.h"
