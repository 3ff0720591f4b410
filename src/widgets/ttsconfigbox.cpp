#include "widgets/ttsconfigbox.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/isset.h"
#include "utils/numeric.h"
#include "utils/records/recordref.h"
#include "utils/records/ttsconfig.h"
#include "widgets/mainwindowshare.h"
#include "widgets/ttsconfigboxstyle.h"

#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/pushbutton.h"
#include "kit/scrollarea.h"
#include "kit/spinbox.h"
#include "kit/switchbutton.h"

#include <QBoxLayout>
#include <QFormLayout>

#include <algorithm>
#include <cmath>

TTSconfigBox::TTSconfigBox(const ojson::Value &upjson_) : kit::MessageBoxBase(appglobal.app_self)
{
    result_data = ojson::Value::object();
    upjson = upjson_.isObject() && !upjson_.members().empty() ? upjson_ : ojson::Value::object();
    setMaskColor(QColor(0, 0, 0, 155));
    fix_to_main_window_share(widget, 0.5, 0.6);
    // Not deleted on close: the opener reads result_data after exec() has returned.
    setObjectName(QStringLiteral("TTSconfigBox"));
    yesButton->setText(QStringLiteral("确定"));
    cancelButton->setText(QStringLiteral("取消"));
    _init_ui();
    _load_initial_data();
}

TTSconfigBox::~TTSconfigBox() { dev_log(QStringLiteral(">>> TTSconfigBox 已经被销毁/垃圾回收了！")); }

void TTSconfigBox::_init_ui()
{
    namespace k = records::tts_config::keys;
    auto *title = new kit::SubtitleLabel(QStringLiteral("配音高级参数配置"), this);
    auto *description = new kit::CaptionLabel(QStringLiteral("若不明白参数的作用请勿修改，保持默认即可"), this);
    description->setTextColor(QColor(0x66, 0x66, 0x66), QColor(0xaa, 0xaa, 0xaa));
    auto *scroll = new kit::ScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(ttsconfigboxstyle::parameterArea());
    auto *content = new QWidget;
    m_form = new QFormLayout(content);
    m_form->setContentsMargins(5, 5, 15, 5);
    m_form->setSpacing(12);

    _section_row(QStringLiteral("--- Sampling Options ---"));
    temperature_input = _decimal_row(k::temperature, 0.0, 2.0, 0.05, 0.8);
    top_p_input = _decimal_row(k::top_p, 0.0, 1.0, 0.05, 0.8);
    top_k_input = _integer_row(k::top_k, 0, 500, 30);
    repetition_penalty_input = _decimal_row(k::repetition_penalty, 0.0, 50.0, 0.5, 10.0);
    do_sample_input = _switch_row(k::do_sample, true);
    max_tokens_input = _integer_row(k::max_tokens, 1, 10000, 1500);
    _section_row(QStringLiteral("--- Request Options ---"));
    emotion_alpha_input = _decimal_row(k::emotion_alpha, 0.0, 1.0, 0.1, 1.0);
    emotion_vector_input = _text_row(k::emotion_vector, QStringLiteral("v0,v1,v2,v3,v4,v5,v6,v7"));
    use_emotion_text_input = _switch_row(k::use_emotion_text, false);
    use_random_emotion_input = _switch_row(k::use_random_emotion, false);
    interval_silence_ms_input = _integer_row(k::interval_silence_ms, 0, 10000, 200);
    duration_factor_input = _decimal_row(k::duration_factor, 0.1, 5.0, 0.1, 1.0);
    length_penalty_input = _decimal_row(k::length_penalty, -10.0, 10.0, 0.1, 0.0);
    num_beams_input = _integer_row(k::num_beams, 1, 10, 3);

    scroll->setWidget(content);
    viewLayout->addWidget(title);
    viewLayout->addWidget(description);
    viewLayout->addWidget(scroll);
}

void TTSconfigBox::_section_row(const QString &text) { m_form->addRow(new kit::CaptionLabel(text, this)); }

kit::DoubleSpinBox *TTSconfigBox::_decimal_row(const QString &key, double minimum, double maximum, double step,
                                               double fallback)
{
    auto *input = new kit::DoubleSpinBox(this);
    input->setRange(minimum, maximum);
    input->setSingleStep(step);
    input->setValue(fallback);
    m_form->addRow(key, input);
    m_rows.append({key,
                   [input, key, fallback](const ojson::Value &from) {
                       const double value = records::number(from, key, fallback);
                       // The spin box clamps to its range and rounds to its two decimals.
                       input->setValue(std::isnan(value) ? fallback : value);
                   },
                   [input] { return ojson::Value(numeric::round_to(input->value(), 2)); }});
    return input;
}

kit::SpinBox *TTSconfigBox::_integer_row(const QString &key, int minimum, int maximum, int fallback)
{
    auto *input = new kit::SpinBox(this);
    input->setRange(minimum, maximum);
    input->setValue(fallback);
    m_form->addRow(key, input);
    m_rows.append({key,
                   [input, key, fallback](const ojson::Value &from) {
                       // A fraction is cut toward zero; clamped before it narrows to int.
                       const qint64 value = records::integer(from, key, fallback);
                       input->setValue(static_cast<int>(std::clamp<qint64>(value, input->minimum(), input->maximum())));
                   },
                   [input] { return ojson::Value(input->value()); }});
    return input;
}

kit::SwitchButton *TTSconfigBox::_switch_row(const QString &key, bool fallback)
{
    auto *input = new kit::SwitchButton(this);
    input->setChecked(fallback);
    m_form->addRow(key, input);
    m_rows.append({key,
                   [input, key, fallback](const ojson::Value &from) {
                       // Present but null or empty is off; only a missing key keeps the default.
                       input->setChecked(from.contains(key) ? is_set(from.value(key)) : fallback);
                   },
                   [input] { return ojson::Value(input->isChecked()); }});
    return input;
}

kit::LineEdit *TTSconfigBox::_text_row(const QString &key, const QString &placeholder)
{
    auto *input = new kit::LineEdit(this);
    input->setPlaceholderText(placeholder);
    m_form->addRow(key, input);
    m_rows.append({key, [input, key](const ojson::Value &from) { input->setText(records::text(from, key)); },
                   [input] { return ojson::Value(input->text().trimmed()); }});
    return input;
}

void TTSconfigBox::_load_initial_data()
{
    if (upjson.members().empty())
        return;
    for (const ParameterRow &row : std::as_const(m_rows))
        row.load(upjson);
}

void TTSconfigBox::accept()
{
    ojson::Value values = ojson::Value::object();
    for (const ParameterRow &row : std::as_const(m_rows))
        values.insert(row.key, row.value());
    result_data = values;
    kit::MessageBoxBase::accept();
}

void TTSconfigBox::_close() { reject(); }
