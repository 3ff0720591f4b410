#pragma once

#include "kit/messageboxbase.h"

#include <QVariantMap>

class QHBoxLayout;
namespace kit {
class BodyLabel;
class CaptionLabel;
class ComboBox;
class HorizontalSeparator;
class LineEdit;
class PlainTextEdit;
class SubtitleLabel;
}  // namespace kit

namespace inputbox {
// The configuration of the last dialog built with one (records/inputjson.h); the built-in record
// before the first.
QVariantMap &UPJSONDATA();
}  // namespace inputbox

// The modal text-input dialog over the main window: a longer text, and as configured a model
// choice, a glossary choice and a title line. Confirm refuses blank text (and an empty title
// line); the accepted input is in result_data (records/inputjson.h result_keys). Run it on the
// stack and read result_data after exec() returned 1.
class InputBox final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InputBox)
public:
    // A non-empty configuration replaces inputbox::UPJSONDATA() whole; an empty one keeps it.
    explicit InputBox(const QVariantMap &upjson = {});
    ~InputBox() override;

    QVariantMap result_data;

    kit::SubtitleLabel *titleLabel;
    kit::LineEdit *_LineEdit = nullptr;  // with showinput only
    kit::HorizontalSeparator *HorizontalSeparator;
    QHBoxLayout *_QHBoxLayout;
    kit::BodyLabel *_BodyLabel = nullptr;  // with comboboxlist only
    kit::ComboBox *_ComboBox = nullptr;
    kit::BodyLabel *_BodyLabel_2 = nullptr;  // with shuyutitlelist only
    kit::ComboBox *_ComboBox_2 = nullptr;
    kit::PlainTextEdit *PlainTextEdit;
    QHBoxLayout *_horizontalLayout_2;
    kit::CaptionLabel *CaptionLabel;  // the length counter
    kit::CaptionLabel *error_CaptionLabel;

    // The confirm check; refused input keeps the dialog open.
    void accept() override;
    void show_error(const QString &text);
    // "内容长度：N", N the text's code points, untrimmed.
    void on_text_changed();
    void _close();
};
