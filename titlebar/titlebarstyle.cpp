#include "titlebar/titlebarstyle.h"

#include "kit/theme.h"

#include <QFont>
#include <QStringList>

namespace {

// The title's families with the kit's Chinese face behind them, so that Chinese text in it opens no
// second face.
QString titleFont()
{
    QFont asked;
    asked.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Microsoft YaHei")});
    QStringList quoted;
    for (const QString &family : kit::withKitChineseFace(asked).families())
        quoted << QLatin1Char('\'') + family + QLatin1Char('\'');
    return QStringLiteral(" font: 13px %1; }").arg(quoted.join(QStringLiteral(", ")));
}

}  // namespace

QString titleBarStyleSheet(bool dark)
{
    if (dark) {
        return QStringLiteral(
            "TitleBarButton {"
            " qproperty-normalColor: white; qproperty-hoverColor: white; qproperty-pressedColor: white;"
            " qproperty-normalBackgroundColor: transparent;"
            " qproperty-hoverBackgroundColor: rgba(255, 255, 255, 26);"
            " qproperty-pressedBackgroundColor: rgba(255, 255, 255, 51); }"
            "MinimizeButton, MaximizeButton {"
            " qproperty-normalColor: white; qproperty-hoverColor: white; qproperty-pressedColor: white;"
            " qproperty-normalBackgroundColor: transparent;"
            " qproperty-hoverBackgroundColor: rgba(255, 255, 255, 26);"
            " qproperty-pressedBackgroundColor: rgba(255, 255, 255, 51); }"
            "CloseButton {"
            " qproperty-normalColor: white; qproperty-hoverColor: white; qproperty-pressedColor: white;"
            " qproperty-normalBackgroundColor: transparent;"
            " qproperty-hoverBackgroundColor: rgb(232, 17, 35);"
            " qproperty-pressedBackgroundColor: rgb(241, 112, 122); }"
            "QLabel#titleLabel { color: white; background: transparent; padding: 0 4px;") +
               titleFont();
    }
    return QStringLiteral(
        "TitleBarButton {"
        " qproperty-normalBackgroundColor: transparent;"
        " qproperty-hoverBackgroundColor: rgba(0, 0, 0, 26);"
        " qproperty-pressedBackgroundColor: rgba(0, 0, 0, 51); }"
        "MinimizeButton, MaximizeButton {"
        " qproperty-normalColor: black; qproperty-hoverColor: black; qproperty-pressedColor: black;"
        " qproperty-normalBackgroundColor: transparent;"
        " qproperty-hoverBackgroundColor: rgba(0, 0, 0, 26);"
        " qproperty-pressedBackgroundColor: rgba(0, 0, 0, 51); }"
        "CloseButton {"
        " qproperty-normalColor: black; qproperty-hoverColor: white; qproperty-pressedColor: white;"
        " qproperty-normalBackgroundColor: transparent;"
        " qproperty-hoverBackgroundColor: rgb(232, 17, 35);"
        " qproperty-pressedBackgroundColor: rgb(241, 112, 122); }"
        "QLabel#titleLabel { color: black; background: transparent; padding: 0 4px;") +
           titleFont();
}
