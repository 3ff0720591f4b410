#include "widgets/contactusui.h"

#include "utils/isset.h"

#include "kit/fluenticon.h"

ContactusUI::ContactusUI(QWidget *parent, const QVariantMap &updateinfo_) : QWidget(parent), updateinfo(updateinfo_)
{
    setupUi(this);
    title->setText(updateinfo.value(QStringLiteral("title")).toString());
    CaptionLabel->setText(updateinfo.value(QStringLiteral("desc")).toString());
    const QString button = updateinfo.value(QStringLiteral("btnname")).toString();
    if (!button.isEmpty())
        PrimaryPushButton->setText(button);
    ProgressBar->hide();
    close_button->setIcon(kit::FluentIcon::CLOSE);
    connect(close_button, &QToolButton::clicked, this, &ContactusUI::button_click_close);
    if (is_set(updateinfo.value(QStringLiteral("isclose"))))
        close_button->hide();
}

void ContactusUI::button_click_close()
{
    emit click_close();
    close();
}
