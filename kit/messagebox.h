#pragma once

#include "kit/messageboxbase.h"

namespace kit {

class BodyLabel;
class SubtitleLabel;

// A message box with a title and a content text. Both show as plain text, so outside text shows as
// written; only a caller's own formatted content asks for rich text.
class MessageBox : public MessageBoxBase {
    Q_OBJECT
public:
    MessageBox(const QString &title, const QString &content, QWidget *parent = nullptr);
    SubtitleLabel *titleLabel;
    BodyLabel *contentLabel;
    void setContentCopyable(bool on);
    // Qt::RichText also opens the content's links outside; anything else is plain text.
    void setContentTextFormat(Qt::TextFormat format);
};

}  // namespace kit
