/*
 * Draws a line's audio as level bars with a split mark that can be moved. Levels and placeholder
 * are settled in the constructor, so painting only reads stored state and never opens the audio.
 * The mark is moved silently by set_current_offset or by the mouse, which also emits
 * positionChanged; both change `current_offset` and ask for a repaint.
 */
#include "component/split/waveformwidget.h"

#include "config/devlog.h"
#include "utils/subtitle/splitmath.h"
#include "utils/media/waveformlevels.h"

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
    // `placeholder_text` stays empty only if there is a path and at least one level. paintEvent
    // takes a non-empty text as the sign to draw the flat line and the label.
    waveform_data = std::move(loaded.levels);
    if (audio_path.isEmpty())
        placeholder_text = QStringLiteral("无音频");
    else if (waveform_data.isEmpty())
        placeholder_text = QStringLiteral("无法读取音频");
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
    const double mid_y = height() / 2.0;
    if (!placeholder_text.isEmpty()) {
        // A flat grey line: nothing that could be taken for levels.
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        painter.drawLine(QPointF(0, mid_y), QPointF(width(), mid_y));
    }

    painter.setPen(QPen(QColor(0, 120, 212), 2));
    // The bars share the width evenly, and the lower bound of 1 avoids a division by zero when
    // there are no levels. With 80 levels on 600 px, dx is 7.5 and the bar at index 3 lands on x =
    // 22.
    const double dx = double(width()) / double(std::max<qsizetype>(1, waveform_data.size()));
    for (qsizetype i = 0; i < waveform_data.size(); ++i) {
        const int x = int(double(i) * dx);
        // A level of 1.0 takes 80% of the height: at 70 px that is 56 px, from y = 7 to y = 63.
        const int h = int(waveform_data[i] * (height() * 0.8));
        painter.drawLine(x, int(mid_y - h / 2.0), x, int(mid_y + h / 2.0));
    }

    painter.setPen(QPen(QColor(255, 75, 75), 2));
    // Inverse of _update_from_mouse: offset 1500 of 6000 on 600 px gives x = 150.
    const int x = int(double(current_offset) / double(duration) * width());
    painter.drawLine(x, 0, x, height());

    if (!placeholder_text.isEmpty()) {
        // The reason, over the mark so that the mark never hides it.
        QFont small = font();
        small.setPixelSize(12);
        painter.setFont(small);
        const QRect label = painter.fontMetrics().boundingRect(placeholder_text).adjusted(-6, -2, 6, 2);
        const QRect centred(QPoint(int(width() - label.width()) / 2, int(mid_y) - label.height() / 2), label.size());
        painter.fillRect(centred, QColor(128, 128, 128));
        painter.setPen(Qt::white);
        painter.drawText(centred, Qt::AlignCenter, placeholder_text);
    }
}

void WaveformWidget::mousePressEvent(QMouseEvent *event) { _update_from_mouse(event->position().toPoint().x()); }

void WaveformWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking delivers moves without a button too; only a drag with the left button may
    // move the mark.
    if (event->buttons() & Qt::LeftButton)
        _update_from_mouse(event->position().toPoint().x());
}

void WaveformWidget::_update_from_mouse(int x)
{
    if (width() <= 0)
        return;
    // A drag can leave the widget, so the ratio is held to 0..1. At 600 px and a duration of 4000,
    // x = 150 gives 0.25 and an offset of 1000; x = -20 gives 0.
    const double ratio = std::clamp(double(x) / double(width()), 0.0, 1.0);
    current_offset = qint64(ratio * double(duration));
    update();
    emit positionChanged(int(current_offset));
}
