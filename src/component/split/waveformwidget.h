#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// The split dialog's strip of one line's audio: 80 level bars and a red split mark that the
// user places with the mouse. The levels are read once, when the strip is built. Without audio
// (or when it cannot be read) the strip is flat and grey and says so, so that nothing passes for
// a waveform.
class WaveformWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WaveformWidget)
public:
    WaveformWidget(const QString &audio_path, qint64 start_ms, qint64 end_ms, QWidget *parent = nullptr);

    // Moves the mark (clamped to 0..duration) without emitting positionChanged.
    void set_current_offset(qint64 offset);

    const QString audio_path;
    const qint64 start_ms;
    const qint64 end_ms;
    const qint64 duration;
    qint64 current_offset = 0;
    QList<double> waveform_data;
    // What the strip says in place of the bars; empty when it draws the audio.
    QString placeholder_text;

signals:
    // The mark's new offset from start_ms after the user moved it.
    void positionChanged(int offset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void _load_waveform_data();
    void _update_from_mouse(int x);
};
