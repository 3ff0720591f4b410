#include "widgets/modeldownwidget.h"

#include "kit/label.h"
#include "kit/pushbutton.h"

#include <QVBoxLayout>

modeldownWidget::modeldownWidget(QWidget *parent, const QVariantMap &updatelist)
    : kit::MessageBoxBase(parent),
      titleLabel(new kit::SubtitleLabel(widget)),
      contentLabel(new kit::BodyLabel(widget)),
      isUpdate(updatelist.contains(QStringLiteral("list")))
{
    titleLabel->setText(isUpdate ? QStringLiteral("模型更新") : QStringLiteral("模型下载"));
    contentLabel->setText(isUpdate ? QStringLiteral("正在更新模型文件，请勿关闭。") : QString());
    contentLabel->setWordWrap(true);
    viewLayout->addWidget(titleLabel);
    viewLayout->addWidget(contentLabel, 1);
    widget->setMinimumWidth(420);
    yesButton->setText(QStringLiteral("关闭"));
    hideCancelButton();
}
