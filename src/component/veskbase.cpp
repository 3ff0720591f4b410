#include "component/veskbase.h"

#include "config/appglobal.h"
#include "utils/messages/message.h"

VeskBaseQiwdget::VeskBaseQiwdget(QWidget *parent) : QWidget(parent) {}

bool VeskBaseQiwdget::_start_check_result(const QVariantMap &)
{
    if (appglobal.backend != QLatin1String("cpu") || _cpu_tips_state)
        return true;
    // Set before asking: a cancelled warning is not shown again by this editor.
    _cpu_tips_state = true;
    return showMessage(QStringLiteral("当前设备没有英伟达显卡，将尝试使用CPU推理，CPU推理过程较慢。"), QStringLiteral("提示"),
                       QStringLiteral("继续"), QStringLiteral("取消"));
}
