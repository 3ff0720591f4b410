#pragma once

#include <functional>

class QMouseEvent;
class QWidget;

// Makes every mouse press on `target`, whatever the button, call `onPress` in place of the
// widget's own press handling (a label that acts as a link). The hook lives as long as `target`.
void route_mouse_press(QWidget *target, std::function<void(QMouseEvent *event)> onPress);
