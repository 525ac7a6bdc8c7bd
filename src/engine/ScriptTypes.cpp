#include "engine/ScriptTypes.h"
