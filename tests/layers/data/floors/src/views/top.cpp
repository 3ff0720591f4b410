// Input of the floor check's own test: the pages stand on every floor.
#include "component/steps/stepbinding.h"
#include "kit/label.h"
#include "navigation/navigationbar.h"
#include "platform/startupenv.h"
#include "views/home/homelinks.h"
#include "widgets/contact.h"
