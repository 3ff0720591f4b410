#pragma once

#include "component/section/sectionrecorditem.h"

// One video draft in the video home page's list.
class VideoRecordItem final : public SectionRecordItem {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoRecordItem)
public:
    explicit VideoRecordItem(QWidget *parent = nullptr);
};
