#include "widgets/updateappwidget.h"

#include "widgets/contactusui.h"

#include <QKeyEvent>
#include <QVBoxLayout>

UpdateAppWidget::UpdateAppWidget(QWidget *parent, const QVariantMap &appUpdate)
    : kit::MessageBoxBase(parent), ui_widget(new ContactusUI(widget, appUpdate))
{
    connect(ui_widget, &ContactusUI::click_close, this, &UpdateAppWidget::_close);
    // The content brings its own buttons.
    buttonGroup->hide();
    vBoxLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addWidget(ui_widget);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    setMaskColor(QColor(0, 0, 0, 155));
    widget->setFixedSize(400, 242);
}

void UpdateAppWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    kit::MessageBoxBase::keyPressEvent(event);
}

void UpdateAppWidget::_close() { reject(); }
