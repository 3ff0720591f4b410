#pragma once

#include "component/headback.h"

#include <QString>
#include <QVariantMap>

// What the video section's tool pages share: the header over a body, the opening of the draft as
// stored, read again by its vid and handed to the body 300 ms after the page is shown, and no
// leaving while the body's job runs.
class VideoView;

class VideoFlowPage : public HeaderBack {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoFlowPage)
public:
    // `item` is the draft record the section hands over; the header shows its file and title.
    VideoFlowPage(QWidget *parent, const QVariantMap &item);

    // True once the stored record of `vid` is on the page and its body is filled 300 ms later;
    // false after the page's notice when `vid` is empty or not stored.
    bool init_iteminfo(const QString &vid) override;
    void on_backhome() override;
    // Hands the stored record to the body; runs once, from the loader's timer.
    virtual void _load_subtables() = 0;

    // The record the section handed over, then the one read back from the database.
    QVariantMap item;

protected:
    // Puts a workbench body under the header and forwards its row counts on the section bus.
    void _add_workbench(VideoView *body);
    // The page's own step once the stored record is `item`, before the delayed load.
    virtual void _on_record_read() = 0;
    // Whether a job of the body keeps the page open.
    virtual bool _job_running() const = 0;
};
