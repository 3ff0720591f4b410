#pragma once

#include "component/section/sectionrecorditem.h"

// One subtitle draft in the subtitle home page's list.
class SubtitleRecordItem final : public SectionRecordItem {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleRecordItem)
public:
    explicit SubtitleRecordItem(QWidget *parent = nullptr);
};
