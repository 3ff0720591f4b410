#pragma once

class QWidget;

// Fixes a dialog card at shares of the main window's width and height (appglobal.windowWidth,
// windowHeight), each rounded to whole pixels with halves to even. Left alone while the window
// does not know its size yet.
void fix_to_main_window_share(QWidget *card, double widthShare, double heightShare);
