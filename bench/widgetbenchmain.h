#pragma once

#include "benchmain.h"

#include <QApplication>

// The main of a benchmark that shows widgets: offscreen unless a platform is named.
inline int run_widget_benchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return run_benchmarks(argc, argv);
}
