#include "widgets/updateappwidget.h"

#include "kit/label.h"
#include "kit/pushbutton.h"
#include "utils/isset.h"

#include <QVBoxLayout>

UpdateAppWidget::UpdateAppWidget(QWidget *parent, const QVariantMap &appUpdate)
    : kit::MessageBoxBase(parent),
      titleLabel(new kit::SubtitleLabel(appUpdate.value(QStringLiteral("title")).toString(), widget)),
      descLabel(new kit::BodyLabel(appUpdate.value(QStringLiteral("desc")).toString(), widget))
{
    descLabel->setWordWrap(true);
    viewLayout->addWidget(titleLabel);
    viewLayout->addWidget(descLabel, 1);
    widget->setFixedSize(400, 242);
    const QString button = appUpdate.value(QStringLiteral("btnname")).toString();
    if (!button.isEmpty())
        yesButton->setText(button);
    cancelButton->setText(QStringLiteral("关闭"));
    if (is_set(appUpdate.value(QStringLiteral("isclose"))))
        hideCancelButton();
}
