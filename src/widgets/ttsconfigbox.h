#pragma once

#include "json/orderedjson.h"

#include "kit/messageboxbase.h"

#include <QList>
#include <QString>

#include <functional>

class QFormLayout;
namespace kit {
class DoubleSpinBox;
class LineEdit;
class SpinBox;
class SwitchButton;
}  // namespace kit

// The advanced speech-synthesis parameters (records/ttsconfig.h) over the main window: fourteen
// rows with their ranges and defaults, pre-filled from upjson. Confirming leaves all fourteen in
// result_data, keys in row order. The dialog does not delete itself on closing: run it on the
// stack and read result_data after exec() returned 1.
class TTSconfigBox final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTSconfigBox)
public:
    // Keys of upjson that are missing keep their row's default; unknown keys are ignored.
    explicit TTSconfigBox(const ojson::Value &upjson = ojson::Value::object());
    ~TTSconfigBox() override;

    ojson::Value upjson;
    ojson::Value result_data = ojson::Value::object();

    kit::DoubleSpinBox *temperature_input;
    kit::DoubleSpinBox *top_p_input;
    kit::SpinBox *top_k_input;
    kit::DoubleSpinBox *repetition_penalty_input;
    kit::SwitchButton *do_sample_input;
    kit::SpinBox *max_tokens_input;
    kit::DoubleSpinBox *emotion_alpha_input;
    kit::LineEdit *emotion_vector_input;
    kit::SwitchButton *use_emotion_text_input;
    kit::SwitchButton *use_random_emotion_input;
    kit::SpinBox *interval_silence_ms_input;
    kit::DoubleSpinBox *duration_factor_input;
    kit::DoubleSpinBox *length_penalty_input;
    kit::SpinBox *num_beams_input;

    // Fills result_data from the rows, then accepts.
    void accept() override;
    void _close();

private:
    // One parameter row: how it takes its value from upjson and what it gives back.
    struct ParameterRow {
        QString key;
        std::function<void(const ojson::Value &upjson)> load;
        std::function<ojson::Value()> value;
    };

    void _init_ui();
    void _load_initial_data();
    void _section_row(const QString &text);
    kit::DoubleSpinBox *_decimal_row(const QString &key, double minimum, double maximum, double step, double fallback);
    kit::SpinBox *_integer_row(const QString &key, int minimum, int maximum, int fallback);
    kit::SwitchButton *_switch_row(const QString &key, bool fallback);
    kit::LineEdit *_text_row(const QString &key, const QString &placeholder);

    QFormLayout *m_form = nullptr;
    QList<ParameterRow> m_rows;
};
