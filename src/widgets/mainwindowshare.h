#pragma once

#include <QVariant>

#include <optional>

// A share of one side of the main window (appglobal.windowWidth or windowHeight) as whole pixels,
// halves rounded to even, for dialog cards sized after the window. Nothing while the window does
// not know its size yet.
std::optional<int> main_window_share(const QVariant &side, double factor);
