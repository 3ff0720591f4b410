#pragma once

// The style-and-export panel's designed form, Ui_StyleExportPanelForm; included here so the GUI
// library generates it before the panel exists, and tests build it on a host of their own.
#include "ui_styleexportpanel.h"
