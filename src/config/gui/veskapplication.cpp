#include "config/gui/veskapplication.h"

#include "config/failureguard.h"

#include <QEvent>
#include <QMetaEnum>

VeskApplication::VeskApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool VeskApplication::notify(QObject *receiver, QEvent *event)
{
    // Taken up front: the handler may have deleted the receiver or the event by the time it throws.
    const char *receiverClass = receiver ? receiver->metaObject()->className() : "?";
    const int eventType = event ? event->type() : 0;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const char *typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(eventType);
        reportCurrentException(QStringLiteral("%1 (%2)").arg(
            QString::fromUtf8(receiverClass), typeName ? QString::fromUtf8(typeName) : QString::number(eventType)));
    }
    return false;
}
