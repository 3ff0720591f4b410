#include "views/dubs/view/text_to_dub.h"

#include "component/steps/redubnotice.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/subtitle/videoviewrows.h"
#include "widgets/emptyview.h"
#include "widgets/loadtextwidget.h"

#include "kit/plaintextedit.h"

namespace {

srtrow::srt_row text_row(const QString &text)
{
    srtrow::srt_row row;
    row.row = 0;
    row.text = text;
    row.translation = text;
    row.has_dub_keys = true;
    return row;
}

}  // namespace

TextDubView::TextDubView(QWidget *parent, const QVariantMap &item) : DubView(parent, item, false)
{
    start_dub_init();  // reaches this editor's init_emo_view: no mode or emotion menu
    setObjectName(QStringLiteral("TextDubView"));
    EmptyView->loading->hide();
    EmptyView->hide();
    TransparentToolButton_2->hide();
    PlainTextEdit = new kit::PlainTextEdit(this);
    verticalLayout->addWidget(PlainTextEdit);
    PlainTextEdit->setPlaceholderText(QStringLiteral("请输入需要配音的文稿"));
    CheckBox_dub_1->hide();
    CheckBox_dub_2->hide();
    text_load_text = new LoadtextWidget(PlainTextEdit);
    srt_data_list = {text_row(QString())};
    connect(PlainTextEdit, &QPlainTextEdit::textChanged, this, &TextDubView::_on_text_edited);
}

void TextDubView::init_emo_view()
{
    DropDownPushButton_dub_2->setText(QStringLiteral("固定音色"));
    TransparentToolButton_dub_5->hide();
    frame_dub_5->hide();
}

bool TextDubView::add_iteminfo(const QVariantMap &item_)
{
    // The text as last typed is kept in the draft's row list; a draft never edited shows the text
    // it was created with.
    inputtext = records::info::inputtext(item_);
    if (const std::optional<ojson::Value> stored = jsonmanager->get_json(); stored && stored->isArray() && stored->size() > 0) {
        const srtrow::srt_row row = srtrow::srt_row::fromJson(stored->at(0));
        inputtext = row.text;
        srt_data_list = {row};
    }
    // The shown text is the row's, so showing it is no edit.
    srt_data_list.first().text = inputtext.value_or(QString());
    srt_data_list.first().translation = srt_data_list.first().text;
    PlainTextEdit->setPlainText(inputtext.value_or(QString()));
    const bool restored = DubView::add_iteminfo(item_);
    EmptyView->loading->hide();
    EmptyView->hide();
    return restored;
}

void TextDubView::_select_voice_type(const QString &, const QString &)
{
    _up_select_voice();
    stackedWidget_dub->setCurrentIndex(0);
    stackedWidget_dub->show();
}

void TextDubView::_http_tts_post()
{
    inputtext = PlainTextEdit->toPlainText();
    srtrow::srt_row &row = srt_data_list.first();
    row.text = *inputtext;
    row.translation = *inputtext;
    save_step->request();
    dub_run->start(_run_inputs(srt_data_list, false));
}

void TextDubView::_set_dub_start_view()
{
    run_thread = true;
    frame_dub_4->setEnabled(false);
    frame_dub_1->setEnabled(false);
    PrimaryPushButton_dub->hide();
    text_load_text->showText(QStringLiteral("正在配音"));
    PushButton_dub_5->setText(QStringLiteral("停止配音"));
    PushButton_dub_5->setEnabled(true);
    PushButton_dub_5->show();
}

void TextDubView::_set_dub_stop_view()
{
    run_thread = false;
    frame_dub_4->setEnabled(true);
    frame_dub_1->setEnabled(true);
    text_load_text->hide();
    PushButton_dub_5->hide();
    PrimaryPushButton_dub->show();
    // Words typed while the run went on are the row's now; it needs dubbing again.
    _on_text_edited();
}

void TextDubView::_on_text_edited()
{
    srtrow::srt_row &row = srt_data_list.first();
    const QString typed = PlainTextEdit->toPlainText();
    if (run_thread || typed == row.text)
        return;
    // The row is the draft's copy of the text: it follows every keystroke, the write waits.
    if (videoviewrows::undub(row))
        redubnotice::show(nullptr, {row.row});
    inputtext = typed;
    row.text = typed;
    row.translation = typed;
    save_step->request();
}

void TextDubView::_tts_on_run_progress(int) {}

void TextDubView::_tts_on_run_ing_message(const QString &) {}
