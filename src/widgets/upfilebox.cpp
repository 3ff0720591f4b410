#include "widgets/upfilebox.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/media/videocoverthread.h"
#include "widgets/upfileboxcard.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>

UpfileBox::UpfileBox(const QVariantMap &upjson) : kit::MessageBoxBase(appglobal.app_self)
{
    if (!upjson.isEmpty())
        upfilebox::UPJSONDATA() = upjson;
    ui_widget = new upfilebox::uiWidget(this);
    connect(ui_widget, &upfilebox::uiWidget::click_close, this, &UpfileBox::_close);
    connect(ui_widget, &upfilebox::uiWidget::done_close, this, &UpfileBox::_doneclose);
    vBoxLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addWidget(ui_widget);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    buttonGroup->hide();
    setMaskColor(QColor(0, 0, 0, 155));
    widget->setFixedSize(520, 360);
    setObjectName(QStringLiteral("upfile_box"));
}

UpfileBox::~UpfileBox() { dev_log(QStringLiteral(">>> UpfileBox 已经被销毁/垃圾回收了！")); }

void UpfileBox::_doneclose(const ojson::Value &data)
{
    result_data = data;
    accept();
}

void UpfileBox::_close()
{
    hide();
    reject();
}

void UpfileBox::done(int result)
{
    ui_widget->coverThread->stop();
    kit::MessageBoxBase::done(result);
}

void UpfileBox::keyPressEvent(QKeyEvent *event)
{
    if (!ui_widget->escclose && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    kit::MessageBoxBase::keyPressEvent(event);
}
