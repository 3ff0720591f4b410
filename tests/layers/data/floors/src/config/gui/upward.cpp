// Input of the floor check's own test, never compiled: the widget side of a folder stands on
// its folder's floor, so both utilities below run up.
#include "config/gui/upward.h"

#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "kit/label.h"
#include "platform/gui/nativemessagebox.h"
#include "sibling.h"
#include "utils/devlog.h"
#include "utils/messages/message.h"

#include <QWidget>
