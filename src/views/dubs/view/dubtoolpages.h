#pragma once

#include "views/dubs/view/dubflowpage.h"

// 字幕配音: an uploaded subtitle file becomes dubbed audio, in the subtitle dubbing editor.
class SrtToDub final : public DubFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SrtToDub)
public:
    explicit SrtToDub(QWidget *parent = nullptr, const QVariantMap &item = {});
};

// 文稿配音: typed text becomes dubbed audio, in the text dubbing editor.
class TextToDub final : public DubFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextToDub)
public:
    explicit TextToDub(QWidget *parent = nullptr, const QVariantMap &item = {});
};
