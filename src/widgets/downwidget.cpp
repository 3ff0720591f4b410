/*
 * Turns download and unpack reports into the panel's texts and bar, and keeps the chosen install
 * folder. Reports arrive over downmodelBus: updateProgress() handles the download and
 * zipdateProgress() the unpacking, both writing to the same bar and percent label. The speed is
 * worked out from the difference between two reports, so reset_speed() has to run before each
 * archive. show_stopped() replaces the running figures with what was kept on disk.
 */
#include "widgets/downwidget.h"

#include "bus/downmodelbus.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "json/orderedjson.h"
#include "utils/clock.h"
#include "utils/install/enginepack.h"
#include "utils/messages/filedialogs.h"
#include "utils/numeric.h"

#include "kit/fluenticon.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOneKiBInMiB = 1.0 / 1024.0;

QString megabytes(double value)
{
    return ojson::float_repr(value) + QStringLiteral("MB");
}

// 0.5 gives "512.00 KB/s" and 0.0005 gives "524 B/s". A negative speed fails both comparisons and
// is shown as 0 B/s.
QString speedText(double mbPerSecond)
{
    if (mbPerSecond >= 1.0)
        return QString::asprintf("%.2f MB/s", mbPerSecond);
    if (mbPerSecond >= kOneKiBInMiB)
        return QString::asprintf("%.2f KB/s", mbPerSecond * 1024);
    return QString::asprintf("%.0f B/s", std::max(0.0, mbPerSecond * 1024 * 1024));
}

}  // namespace

downWidget::downWidget(QWidget *parent) : QWidget(parent ? parent : appglobal.app_self)
{
    setupUi(this);
    CaptionLabel_10->hide();
    CaptionLabel->setText(QStringLiteral("首次使用，请先下载推理模型，点击开始会自动完成下载"));
    PushButton->hide();
    PrimaryPushButton->hide();
    connect(PushButton, &QPushButton::clicked, this, &downWidget::on_stop);
    PushButton_2->setIcon(kit::FluentIcon::FOLDER_ADD);
    // The folder that holds the engine folder, as it was set: not normalised.
    installpath = appglobal.servicedir.left(std::max<qsizetype>(0, appglobal.servicedir.lastIndexOf(QLatin1Char('/'))));
    // A servicedir of "D:/app/engine" gives "D:/app". Without a slash lastIndexOf() returns -1,
    // which is raised to 0 because left(-1) would return the whole string.
    LineEdit->setText(installpath);
    connect(PushButton_2, &QPushButton::clicked, this, &downWidget::on_PushButton_2);
    // Sets last_time to the present before reports can arrive; left at 0, the first interval would
    // be counted from the epoch and the speed would come out near zero.
    reset_speed();
    connect(&downmodelBus, &DownModelsSignalBus::up_pros, this, &downWidget::updateProgress);
    connect(&downmodelBus, &DownModelsSignalBus::zip_pros, this, &downWidget::zipdateProgress);
    // The size of the whole pack, when the start-up data names it; the steps once the list is known.
    show_pack_size(records::upservice::disksize(records::upservice::from_startup(appglobal.app_data)));
    CaptionLabel_5->setText(QStringLiteral("0"));
    CaptionLabel_7->setText(QStringLiteral("--"));
}

void downWidget::show_pack_size(std::optional<double> kilobytes)
{
    // An unknown size and a size of zero or less look the same to the user.
    if (!kilobytes || *kilobytes <= 0) {
        CaptionLabel_4->setText(QStringLiteral("--"));
        return;
    }
    // The input is in kilobytes, so the limit is one gigabyte: 1572864 shows as "1.50 GB", while
    // 1536 is divided by 1024 and shown as 1.5 megabytes.
    if (*kilobytes >= 1048576.0)
        CaptionLabel_4->setText(QString::asprintf("%.2f GB", *kilobytes / 1048576.0));
    else
        CaptionLabel_4->setText(megabytes(std::round(*kilobytes / 1024.0 * 100.0) / 100.0));
}

void downWidget::show_stopped(double kept_mb, std::optional<double> pack_kilobytes)
{
    const QString kept = megabytes(std::round(kept_mb * 100.0) / 100.0);
    CaptionLabel->setText(kept_mb > 0 ? QStringLiteral("已停止。已下载的 ") + kept +
                                            QStringLiteral(" 已保留，再次点击下载会接着下载。")
                                      : QStringLiteral("已停止。"));
    HyperlinkLabel->setText(QStringLiteral("已停止"));
    CaptionLabel_2->setText(kept);
    show_pack_size(pack_kilobytes);
    if (pack_kilobytes && *pack_kilobytes > 0) {
        // kept_mb is brought to kilobytes first: 512 MB of a 1048576 KB pack is 50.00 %. The cap
        // holds the figure at 100 when more is on disk than the pack size says.
        const double percent = std::min(100.0, kept_mb * 1024.0 / *pack_kilobytes * 100.0);
        // The bar drops the fraction that the label keeps: 33.33 % sets the bar to 33.
        ProgressBar->setValue(int(percent));
        HyperlinkLabel_2->setText(QString::asprintf("%.2f%%", percent));
    } else {
        ProgressBar->setValue(0);
        HyperlinkLabel_2->setText(QStringLiteral("--"));
    }
}

void downWidget::reset_speed()
{
    // A total below 1 makes updateProgress() take the size from the next report, which is how a
    // new archive's size gets shown.
    all_size = 0;
    done_size = 0;
    last_time = unix_time();
    last_bytes = 0;
    current_speed_str = QStringLiteral("0.00 MB/s");
}

void downWidget::updateProgress(const QString &percent, const QString &pbarn, const QString &total_size)
{
    const double done = pbarn.toDouble();
    const double total = total_size.toDouble();
    done_size = done;
    // Replaces the size of the whole pack on the label with that of the current archive. Later
    // reports leave it alone until reset_speed() clears all_size.
    if (all_size < 1) {
        all_size = total;
        CaptionLabel_4->setText(megabytes(total));
    }
    const double now = unix_time();
    const double elapsed = now - last_time;
    ProgressBar->setValue(int(numeric::round_half_even(percent.toDouble())));
    HyperlinkLabel_2->setText(percent + QLatin1Char('%'));
    CaptionLabel_2->setText(megabytes(done));
    // Reports closer together than 0.2 seconds move the bar but not the speed, which keeps the
    // figure readable. 3 MB more after 0.25 seconds shows as "12.00 MB/s".
    if (elapsed >= 0.2) {
        current_speed_str = speedText((done - last_bytes) / elapsed);
        last_time = now;
        // Holds megabytes, the unit of done, so the next difference needs no conversion.
        last_bytes = done;
        HyperlinkLabel->setText(current_speed_str);
    }
}

void downWidget::zipdateProgress(int index, const QString &percent)
{
    dev_log(QStringLiteral("解压"));
    if (index != zipindex) {
        CaptionLabel_5->setText(QString::number(index));
        zipindex = index;
    }
    bool ok = false;
    // Text that is not a number is logged and leaves the bar and percent label as they were,
    // though the archive number above may already have changed.
    const double value = percent.toDouble(&ok);
    if (!ok) {
        dev_log(QStringLiteral("设置解压进度失败") + QStringLiteral("not a number: ") + percent);
        return;
    }
    // Whole percent, the fraction dropped.
    ProgressBar->setValue(int(value));
    HyperlinkLabel_2->setText(percent + QLatin1Char('%'));
}

void downWidget::on_PushButton_2()
{
    const QString chosen =
        fileDialogs().getExistingDirectory(this, QStringLiteral("请选择安装目录"), installpath, QFileDialog::ShowDirsOnly);
    // An empty result means the chooser was cancelled; the former folder stays.
    if (chosen.isEmpty())
        return;
    // On Windows "D:/tools" becomes "D:\tools\VeskAI". For a drive root the joined path has a
    // double slash, which cleanPath() folds into one.
    installpath = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(chosen).absoluteFilePath() + QStringLiteral("/VeskAI")));
    LineEdit->setText(installpath);
}

void downWidget::on_stop()
{
    // Only the buttons change here; the download itself is not touched.
    PushButton->hide();
    PrimaryPushButton->show();
}

void downWidget::closeEvent(QCloseEvent *event)
{
    // An ignored close event makes QWidget::close() return false and leaves the panel visible.
    event->ignore();
}
