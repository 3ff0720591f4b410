#pragma once

// The video workbench's designed form, Ui_VideoViewForm. The workbench page inherits it
// (protected: its two flows hide parts of it); included here so the GUI library generates it
// before the page exists, and tests build it on a host of their own.
#include "ui_videoview_ui.h"
