/*
 * Builds an input dialog from a record and collects what the user entered in result_data. The
 * record lives in inputbox::UPJSONDATA(), shared by all dialogs, and the constructor creates the
 * model list, glossary list and title line only when the record asks for them. accept() tests the
 * same pointers to decide which values to read. It validates first and calls the base class last,
 * so a refused input leaves the dialog open.
 */
#include "widgets/inputbox.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/records/inputjson.h"
#include "widgets/mainwindowshare.h"

#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/separator.h"

#include <QBoxLayout>
#include <QPushButton>

namespace inputbox {

QVariantMap &UPJSONDATA()
{
    // Created on the first call and kept until the program ends; the reference lets callers
    // replace the record for later dialogs.
    static QVariantMap record = records::inputjson::default_record();
    return record;
}

}  // namespace inputbox

namespace {

const QString kEmpty = QStringLiteral("输入的内容不能为空");

}  // namespace

InputBox::InputBox(const QVariantMap &upjson) : kit::MessageBoxBase(appglobal.app_self)
{
    namespace c = records::inputjson;
    // An empty argument reuses whatever record was stored last, or the default one if none was.
    // The store has to happen before config is bound and read below.
    if (!upjson.isEmpty())
        inputbox::UPJSONDATA() = upjson;
    const QVariantMap &config = inputbox::UPJSONDATA();

    titleLabel = new kit::SubtitleLabel(c::title(config), widget);
    HorizontalSeparator = new kit::HorizontalSeparator(widget);
    HorizontalSeparator->setMinimumWidth(1);
    HorizontalSeparator->setMaximumWidth(1);
    PlainTextEdit = new kit::PlainTextEdit(widget);
    // Tab moves on to the buttons, so the dialog is whole by keyboard; no text here needs a tab.
    PlainTextEdit->setTabChangesFocus(true);
    // Connected before the content is filled in, so a prefilled text updates the length label as
    // well.
    connect(PlainTextEdit, &QPlainTextEdit::textChanged, this, &InputBox::on_text_changed);
    PlainTextEdit->setPlaceholderText(c::placeholderText(config));
    _QHBoxLayout = new QHBoxLayout;
    _QHBoxLayout->setSpacing(6);
    _horizontalLayout_2 = new QHBoxLayout;
    CaptionLabel = new kit::CaptionLabel(QStringLiteral("内容长度：0"), widget);
    CaptionLabel->setTextColor(QColor(0x66, 0x66, 0x66), QColor(0xaa, 0xaa, 0xaa));
    error_CaptionLabel = new kit::CaptionLabel(QStringLiteral("错误提示"), widget);
    error_CaptionLabel->setTextColor(QColor(0xff, 0, 0), QColor(0xff, 0, 0));
    error_CaptionLabel->hide();
    _horizontalLayout_2->addWidget(CaptionLabel);
    _horizontalLayout_2->addStretch(1);
    _horizontalLayout_2->addWidget(error_CaptionLabel);

    viewLayout->addWidget(titleLabel);
    viewLayout->addWidget(HorizontalSeparator);
    // Added even when it stays empty; the model and glossary lists further down go into this row,
    // above the text field.
    viewLayout->addLayout(_QHBoxLayout);
    viewLayout->addWidget(PlainTextEdit);
    viewLayout->addLayout(_horizontalLayout_2);
    viewLayout->setSpacing(9);

    yesButton->setText(QStringLiteral("确定"));
    yesButton->setFixedHeight(38);
    cancelButton->setText(QStringLiteral("取消"));
    cancelButton->setFixedHeight(38);

    // Must follow the creation of CaptionLabel, because setting the text runs on_text_changed(),
    // which writes to that label.
    const QString content = c::content(config);
    if (!content.isEmpty())
        PlainTextEdit->setPlainText(content);

    const QStringList models = c::comboboxlist(config);
    if (!models.isEmpty()) {
        _BodyLabel = new kit::BodyLabel(QStringLiteral("选择模型:"), widget);
        _ComboBox = new kit::ComboBox(widget);
        _ComboBox->addItems(models);
        _QHBoxLayout->addWidget(_BodyLabel);
        _QHBoxLayout->addWidget(_ComboBox);
        _QHBoxLayout->addStretch(1);
        // The items have to be in the box first; an empty one has no row to select.
        _ComboBox->setCurrentIndex(c::selectbox(config));
    }
    const QStringList glossaries = c::shuyutitlelist(config);
    if (!glossaries.isEmpty()) {
        _BodyLabel_2 = new kit::BodyLabel(QStringLiteral("术语库:"), widget);
        _ComboBox_2 = new kit::ComboBox(widget);
        _ComboBox_2->addItems(glossaries);
        _QHBoxLayout->addWidget(_BodyLabel_2);
        _QHBoxLayout->addWidget(_ComboBox_2);
        _ComboBox_2->setCurrentIndex(c::shuyukuselectbox(config));
    }
    if (c::showinput(config)) {
        _LineEdit = new kit::LineEdit(widget);
        _LineEdit->setText(c::inputtext(config));
        _LineEdit->setPlaceholderText(c::inputPlaceholderText(config));
        // The title was added first, so index 1 puts the line directly after it and ahead of the
        // separator.
        viewLayout->insertWidget(1, _LineEdit);
    }

    setMaskColor(QColor(0, 0, 0, 155));
    fix_to_main_window_share(widget, 0.5, 0.5);
    setObjectName(QStringLiteral("input_box"));
}

InputBox::~InputBox() { dev_log(QStringLiteral(">>> InputBox 已经被销毁/垃圾回收了！")); }

void InputBox::on_text_changed()
{
    // Counts code points, not UTF-16 units: a letter followed by an emoji from outside the basic
    // plane counts as 2, where QString::size() gives 3. Surrounding spaces count here, although
    // accept() trims them.
    const qsizetype length = PlainTextEdit->toPlainText().toUcs4().size();
    CaptionLabel->setText(QStringLiteral("内容长度：") + QString::number(length));
    dev_log(QStringLiteral("文本已改变，当前内容长度: ") + QString::number(length));
}

void InputBox::show_error(const QString &text)
{
    error_CaptionLabel->setText(text);
    error_CaptionLabel->show();
}

void InputBox::accept()
{
    namespace r = records::inputjson::result_keys;
    // A text of nothing but whitespace is refused as empty, and the stored text is the trimmed
    // one.
    const QString text = PlainTextEdit->toPlainText().trimmed();
    if (text.isEmpty()) {
        show_error(kEmpty);
        PlainTextEdit->setFocus();
        return;
    }
    // Assigning a new map drops the values left by an earlier attempt that was refused further
    // down.
    result_data = {{r::text, text}};
    if (_ComboBox) {
        result_data.insert(r::currentindex, _ComboBox->currentIndex());
        result_data.insert(r::currenttext, _ComboBox->currentText());
    }
    if (_LineEdit) {
        // Taken as typed, without trimming. A refusal here leaves result_data partly filled, but
        // the dialog stays open and the next attempt starts a new map.
        const QString title = _LineEdit->text();
        if (title.isEmpty()) {
            show_error(kEmpty);
            _LineEdit->setFocus();
            return;
        }
        result_data.insert(r::inputtitle, title);
    }
    if (_ComboBox_2) {
        const int position = _ComboBox_2->currentIndex();
        // The chosen row is used as an index into appglobal.shuyukulist, so the titles in the box
        // must be in the same order as that list. An index outside it gives an empty map.
        const QVariantMap entry = appglobal.shuyukulist.value(position).toMap();
        // A glossary that cannot be read does not block the dialog: the miss is logged and the
        // result simply has no shuyucontent entry.
        if (position >= 0 && entry.contains(QStringLiteral("content")))
            result_data.insert(r::shuyucontent, entry.value(QStringLiteral("content")).toString());
        else
            dev_log(QStringLiteral("读取术语库inputbox失败") + QStringLiteral("：第 ") + QString::number(position) +
                    QStringLiteral(" 项"));
    }
    // Reached only when the text and any title line are filled; this call is what closes the
    // dialog as accepted.
    kit::MessageBoxBase::accept();
}

// Leaves by way of reject(), so nothing is validated or collected.
void InputBox::_close() { reject(); }
