#include "titlebar/titlebarstyle.h"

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
            "QLabel#titleLabel { color: white; background: transparent; padding: 0 4px;"
            " font: 13px 'Segoe UI', 'Microsoft YaHei'; }");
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
        "QLabel#titleLabel { color: black; background: transparent; padding: 0 4px;"
        " font: 13px 'Segoe UI', 'Microsoft YaHei'; }");
}
