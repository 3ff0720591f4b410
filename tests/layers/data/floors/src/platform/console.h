// Input of the floor check's own test: the bottom of the program includes a bus.
#pragma once

#include "bus/signalbus.h"
#include "platform/startupenv.h"
