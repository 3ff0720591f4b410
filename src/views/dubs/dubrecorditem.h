#pragma once

#include "component/section/sectionrecorditem.h"

// One dubbing draft in the dubbing home page's list: a subtitle draft, or a text draft (typed text
// in `inputtext`), whose name opens the draft instead of revealing a file.
class DubRecordItem final : public SectionRecordItem {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubRecordItem)
public:
    explicit DubRecordItem(QWidget *parent = nullptr);

    void open_filepath(QMouseEvent *e = nullptr) override;

protected:
    QString _delete_label() const override;
};
