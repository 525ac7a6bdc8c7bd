#include "batch/Session.h"
