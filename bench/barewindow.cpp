// The yardstick of the start-up measurement: a bare main window of the program's size.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1422, 880);
    window.show();
    return app.exec();
}
