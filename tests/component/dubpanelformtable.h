/*
 * Supplies a fixed table of object names, classes and texts that a form test compares with the
 * widgets and layouts it finds. The table holds plain strings and builds no widgets, so it has to
 * be changed by hand together with the form. It runs from the outer panel inwards, with the voice
 * and clone pages listed after the stack.
 */
#pragma once

// The dubbing panel's form as a form check expects it: the editors and the video workbench both
// hold it, and each form test checks it where it is placed.
#include "support/formcheck.h"

#include <QList>

namespace dubpanelform {

// Builds a new list on each call, so a caller may add to or alter its own copy. It is inline
// because a header included by several sources may not define an ordinary function twice.
inline QList<formcheck::Expected> expected()
{
    // Each row gives object name, class name and, for some, a text. Rows with two values leave the
    // text at its default, while "" states an empty one outright. No name occurs twice, and the
    // numbers in the names are not positions: DropDownPushButton_dub_2 comes first and _1 last.
    // Class names carry their namespace, as in kit::CardWidget.
    return {
        {"DubPanel", "QWidget"},
        {"layout_dubpanel", "QVBoxLayout"},
        {"CardWidget_dub", "kit::CardWidget"},
        {"layout_dub_1", "QVBoxLayout"},
        {"frame_dub_4", "QFrame"},
        {"layout_dub_2", "QHBoxLayout"},
        {"layout_dub_3", "QHBoxLayout"},
        {"DropDownPushButton_dub_2", "kit::DropDownPushButton", "选择配音方式"},
        {"TransparentToolButton_dub_5", "kit::TransparentToolButton", ""},
        {"VerticalSeparator", "kit::VerticalSeparator"},
        {"TransparentToolButton_dub_9", "kit::TransparentToolButton", ""},
        {"stackedWidget_dub", "QStackedWidget"},
        {"page_voice", "QWidget"},
        {"layout_dub_4", "QHBoxLayout"},
        {"DropDownPushButton_dub_3", "kit::DropDownPushButton", "请选择音色"},
        {"page_clone", "QWidget"},
        {"layout_dub_5", "QHBoxLayout"},
        {"PushButton_dub_8", "kit::PushButton", "上传克隆音频"},
        {"TransparentToolButton_dub_0", "kit::TransparentToolButton", ""},
        {"TransparentToolButton_3", "kit::TransparentToolButton", ""},
        {"TransparentToolButton_2", "kit::TransparentToolButton", ""},
        {"frame_dub_5", "QFrame"},
        {"layout_dub_6", "QHBoxLayout"},
        {"layout_dub_7", "QHBoxLayout"},
        {"DropDownPushButton_dub_4", "kit::DropDownPushButton", "情感控制"},
        {"TransparentToolButton_dub_6", "kit::TransparentToolButton", ""},
        {"VerticalSeparator_2", "kit::VerticalSeparator"},
        {"frame_dub_2", "QFrame"},
        {"layout_dub_8", "QHBoxLayout"},
        {"BodyLabel_dub_1", "kit::BodyLabel", "权重:"},
        {"DoubleSpinBox_dub_1", "kit::CompactDoubleSpinBox"},
        {"frame_dub_emo_audio", "QFrame"},
        {"layout_dub_9", "QHBoxLayout"},
        {"TransparentToolButton_dub_10", "kit::TransparentToolButton", ""},
        {"PushButton_dub_9", "kit::PushButton", "上传情感参考音频"},
        {"TransparentToolButton_dub_7", "kit::TransparentToolButton", ""},
        {"frame_dub_emo_text", "QFrame"},
        {"layout_dub_10", "QHBoxLayout"},
        {"BodyLabel_dub_2", "kit::BodyLabel", "情感描述:"},
        {"LineEdit_dub_1", "kit::LineEdit", ""},
        {"layout_dub_11", "QHBoxLayout"},
        {"frame_dub_1", "QFrame"},
        {"layout_dub_12", "QHBoxLayout"},
        {"DropDownPushButton_dub_1", "kit::DropDownPushButton", "导出音频"},
        {"PushButton_dub_11", "kit::PushButton", "试听全部"},
        {"CheckBox_dub_1", "kit::CheckBox", "跳过已配音"},
        {"CheckBox_dub_3", "kit::CheckBox", "配原文"},
        {"CheckBox_dub_2", "kit::CheckBox", "人声分离"},
        {"frame_dub_runload", "QFrame"},
        {"layout_dub_13", "QHBoxLayout"},
        {"ProgressRing_dub_1", "kit::ProgressRing"},
        {"runload_text_dub", "kit::BodyLabel", "配音进度：15%"},
        {"PushButton_dub_5", "kit::PushButton", "停止配音"},
        {"PrimaryPushButton_dub", "kit::PrimaryPushButton", "开始配音"},
    };
}

}  // namespace dubpanelform
