// Input of the floor check's own test: the kit knows nothing of the program.
#pragma once

#include "kit/theme.h"
#include "platform/startupenv.h"
