#pragma once

#include "component/section/workflowpage.h"

#include <QVariantMap>

// What the four tool pages of the subtitle section share: the workflow page over the subtitle
// drafts' table.
class SubtitleFlowPage : public WorkflowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleFlowPage)
public:
    // `item` is the draft record the section hands over; the header shows its file and title.
    SubtitleFlowPage(QWidget *parent, const QVariantMap &item);
};
