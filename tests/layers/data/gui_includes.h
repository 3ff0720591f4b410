// Input of the layer check's own test, never compiled: the first eight includes need the GUI
// layer, the rest do not.
#include <QWidget>
#include <QtWidgets>
#include <QtWidgets/QLabel>
#  include <QtMultimediaWidgets/QVideoWidget>
#include "views/home/homewindow.h"
#include "kit/label.h"
#include "config/gui/startup.h"
#include "ui_upfileboxform.h"

#include <QGuiApplication>
#include <QString>
#include <QtGui/QImage>
#include "config/guide.h"
#include "utils/devlog.h"
#include "widgetsize.h"
