#pragma once

#include "kit/messageboxbase.h"

namespace kit {

class BodyLabel;
class SubtitleLabel;

// A message box with a title and a content text (plain or rich, chosen by Qt from the text).
class MessageBox : public MessageBoxBase {
    Q_OBJECT
public:
    MessageBox(const QString &title, const QString &content, QWidget *parent = nullptr);
    SubtitleLabel *titleLabel;
    BodyLabel *contentLabel;
    void setContentCopyable(bool on);
};

}  // namespace kit
