#include "widgets/upfileboxcard.h"

#include "config/devlog.h"
#include "utils/messages/message.h"
#include "utils/records/upjson.h"
#include "utils/media/videocoverthread.h"
#include "widgets/updatawidget.h"

#include "kit/fluenticon.h"

#include <QImage>

namespace upfilebox {

QVariantMap &UPJSONDATA()
{
    static QVariantMap record = records::upjson::default_record();
    return record;
}

uiWidget::uiWidget(QWidget *parent)
    : kit::CardWidget(parent), updateWidget(nullptr), coverThread(std::make_unique<VideoCoverThread>())
{
    setupUi(this);
    const QVariantMap &config = UPJSONDATA();
    close_button->setIcon(kit::FluentIcon::CLOSE);
    connect(close_button, &QToolButton::clicked, this, &uiWidget::button_click_close);
    title->setText(QStringLiteral("新建「") + records::upjson::title(config) + QStringLiteral("」项目"));
    updateWidget = new updataWidget(this);
    const QStringList formats = records::upjson::formats(config);
    updateWidget->_set_file_types(formats);
    updateWidget->set_title(records::upjson::desc(config));
    updateWidget->set_desc(QStringLiteral("格式支持：") + formats.join(QStringLiteral("、")));
    verticalLayout_3->addWidget(updateWidget);
    verticalLayout_3->setContentsMargins(9, 16, 9, 9);
    connect(updateWidget, &updataWidget::Filefinished, this, &uiWidget::updataDoneRes);
    connect(coverThread.get(), &VideoCoverThread::coverdone, this, &uiWidget::on_cover_success);
    connect(coverThread.get(), &VideoCoverThread::error, this, &uiWidget::on_cover_error);
}

uiWidget::~uiWidget() = default;

void uiWidget::updataDoneRes(const QStringList &paths)
{
    // One analysis per dialog.
    if (paths.isEmpty() || coverThread->isRunning() || coverThread->isFinished())
        return;
    close_button->setEnabled(false);
    escclose = false;
    coverThread->file_path = paths.first();
    coverThread->upjson = UPJSONDATA();
    coverThread->start();
}

void uiWidget::button_click_close()
{
    emit click_close();
    close();
}

void uiWidget::on_cover_success(const ojson::Value &res)
{
    close();
    emit done_close(res);
}

void uiWidget::on_cover_error(const QString &err_msg)
{
    dev_log(QStringLiteral("文件上传失败：") + err_msg);
    ErrorToast(err_msg);
    button_click_close();
}

void uiWidget::on_show_message(const QString &msg) { updateWidget->CaptionLabel_2->setText(msg); }

QString uiWidget::crop_and_overwrite_qt(const QString &file_path)
{
    dev_log(QStringLiteral("正在等比例裁剪封面图:") + file_path);
    const QImage image(file_path);
    if (image.isNull())
        return file_path;
    constexpr double ratio = 533.0 / 300.0;
    const int w = image.width();
    const int h = image.height();
    QRect crop;
    if (static_cast<double>(w) / h > ratio) {
        const int width = static_cast<int>(h * ratio);
        crop = QRect((w - width) / 2, 0, width, h);
    } else {
        const int height = static_cast<int>(w / ratio);
        crop = QRect(0, (h - height) / 2, w, height);
    }
    image.copy(crop)
        .scaled(533, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(file_path, "JPG", 95);
    return file_path;
}

}  // namespace upfilebox
