#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("VeskAI"));
    w.resize(1422, 880);
    w.show();
    return app.exec();
}
