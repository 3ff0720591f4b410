// Input of the floor check's own test: the bars share a floor, below the widgets.
#include "navigation/navigationbar.h"
#include "titlebar/bar.h"
#include "widgets/inputbox.h"
