#include "views/home/systemthemelistener.h"

#include "kit/theme.h"

#include <QCoreApplication>
#include <QEvent>

SystemThemeListener::SystemThemeListener(QObject *parent) : QObject(parent) {}

void SystemThemeListener::start()
{
    if (m_started || !QCoreApplication::instance())
        return;
    m_started = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool SystemThemeListener::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance()
        && (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange))
        kit::setTheme(kit::Theme::Auto);
    return QObject::eventFilter(watched, event);
}
