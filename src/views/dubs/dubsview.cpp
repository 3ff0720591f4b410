#include "views/dubs/dubsview.h"

#include "bus/dubsbus.h"

DubsView::DubsView(QWidget *parent) : StandinSectionPage(QStringLiteral("DubsView"), {}, &dubsBus, parent) {}
