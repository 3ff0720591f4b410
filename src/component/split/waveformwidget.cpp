#include "component/split/waveformwidget.h"

#include "utils/subtitle/splitmath.h"
#include "utils/media/waveformlevels.h"
#include "utils/devlog.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

WaveformWidget::WaveformWidget(const QString &audio_path_, qint64 start_ms_, qint64 end_ms_, QWidget *parent)
    : QWidget(parent),
      audio_path(audio_path_),
      start_ms(start_ms_),
      end_ms(end_ms_),
      duration(subsplit::span_duration(start_ms_, end_ms_))
{
    _load_waveform_data();
    setFixedHeight(70);
    setMouseTracking(true);
}

void WaveformWidget::_load_waveform_data()
{
    waveformlevels::Levels loaded = waveformlevels::strip_levels(audio_path, start_ms, end_ms);
    if (!loaded.error.isEmpty())
        dev_log(QStringLiteral("加载波形失败: ") + loaded.error);
    waveform_data = std::move(loaded.levels);
}

void WaveformWidget::set_current_offset(qint64 offset)
{
    current_offset = std::clamp<qint64>(offset, 0, duration);
    update();
}

void WaveformWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The same colours in both themes: a faint grey over the dialog's own background.
    painter.fillRect(rect(), QColor(30, 30, 30, 30));

    painter.setPen(QPen(QColor(0, 120, 212), 2));
    const double dx = double(width()) / double(std::max<qsizetype>(1, waveform_data.size()));
    const double mid_y = height() / 2.0;
    for (qsizetype i = 0; i < waveform_data.size(); ++i) {
        const int x = int(double(i) * dx);
        const int h = int(waveform_data[i] * (height() * 0.8));
        painter.drawLine(x, int(mid_y - h / 2.0), x, int(mid_y + h / 2.0));
    }

    painter.setPen(QPen(QColor(255, 75, 75), 2));
    const int x = int(double(current_offset) / double(duration) * width());
    painter.drawLine(x, 0, x, height());
}

void WaveformWidget::mousePressEvent(QMouseEvent *event) { _update_from_mouse(event->position().toPoint().x()); }

void WaveformWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        _update_from_mouse(event->position().toPoint().x());
}

void WaveformWidget::_update_from_mouse(int x)
{
    if (width() <= 0)
        return;
    const double ratio = std::clamp(double(x) / double(width()), 0.0, 1.0);
    current_offset = qint64(ratio * double(duration));
    update();
    emit positionChanged(int(current_offset));
}
