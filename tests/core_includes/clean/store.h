#pragma once
// Mentions of the engine in comments and standard headers starting with q are fine:
// the built-in index comes from engine/data through a parameter.
#include <queue>
#include "core/json.h"
#include "core/engine_free.h"
