#pragma once

#include "component/section/workflowpage.h"

#include <QVariantMap>

class VideoView;

// What the video section's tool pages share: the workflow page over the video drafts, and no
// leaving while the body's job runs.
class VideoFlowPage : public WorkflowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoFlowPage)
public:
    // `item` is the draft record the section hands over; the header shows its file and title.
    VideoFlowPage(QWidget *parent, const QVariantMap &item);

    void on_backhome() override;

protected:
    // Puts a workbench body under the header and forwards its row counts on the section bus.
    void _add_workbench(VideoView *body);
    // Whether a job of the body keeps the page open.
    virtual bool _job_running() const = 0;
};
