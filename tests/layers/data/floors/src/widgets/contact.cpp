// Input of the floor check's own test: a widget reaches a page and an editor part.
#include "widgets/contact.h"

#include "component/steps/stepbinding.h"
#include "multimedia/playbutton.h"
#include "server/steps/dubrunstep.h"
#include "ui_contactform.h"
#include "views/home/homelinks.h"
