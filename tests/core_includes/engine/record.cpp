// A core file that reaches into the engine.
#include "core/character.h"

static const int kTable[] = {1,
#include "engine/sheet.h"
};
