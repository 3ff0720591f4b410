#include "component/videoview/savevideobox.h"

#include "component/videoview/savevideowidget.h"
#include "utils/messages/message.h"

#include "kit/pushbutton.h"

#include <QKeyEvent>
#include <QVBoxLayout>

SaveVideoBox::SaveVideoBox(QWidget *parent, const QVariantMap &videoinfo)
    : kit::MessageBoxBase(parent), ui_widget(new savevideo::uiWidget(widget, videoinfo))
{
    connect(ui_widget, &savevideo::uiWidget::click_close, this, &SaveVideoBox::_close);
    // However the dialog closes, what the user chose is there when it opens again.
    connect(this, &QDialog::finished, ui_widget, &savevideo::uiWidget::remember_choices);
    buttonGroup->hide();
    vBoxLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addWidget(ui_widget);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setMaskColor(QColor(0, 0, 0, 155));
    widget->setFixedSize(520, 460);
    setObjectName(QStringLiteral("SaveVideoBox"));
    setAttribute(Qt::WA_DeleteOnClose);
}

void SaveVideoBox::_close()
{
    // Only reached while no export runs; the content still waits for its worker's thread.
    reject();
}

void SaveVideoBox::keyPressEvent(QKeyEvent *event)
{
    // Esc closes as every dialog does, but never in the middle of an export: stopping one is the
    // close button's explicit choice, which Esc then names and gives the focus to.
    if (event->key() == Qt::Key_Escape) {
        if (!ui_widget->is_exporting()) {
            _close();
        } else {
            ui_widget->PushButton->setFocus(Qt::OtherFocusReason);
            InfoToast(QStringLiteral("正在导出视频，如需停止请点击“") + ui_widget->PushButton->text() + QStringLiteral("”"),
                      QString(), window());
        }
        event->accept();
        return;
    }
    kit::MessageBoxBase::keyPressEvent(event);
}
