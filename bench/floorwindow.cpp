// The floor of the start-up measurement: a window of the program's size that loads every library
// the program loads and draws one line of Chinese in the kit's font, and does nothing else. What
// it costs over the bare window is the price of the libraries and of the first Chinese text,
// which no change to the program's own start can take away.
#include "kit/theme.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *label = new QLabel(QStringLiteral("视频翻译  字幕  配音  音色库  设置"), &window);
    label->setFont(kit::font(14));
    window.setCentralWidget(label);
    window.resize(1422, 880);
    window.show();
    return app.exec();
}
