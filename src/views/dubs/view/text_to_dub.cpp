#include "views/dubs/view/text_to_dub.h"

#include "component/panels/dubpanel.h"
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

TextDubView::TextDubView(QWidget *parent, const QVariantMap &item) : DubView(parent, item, true)
{
    setObjectName(QStringLiteral("TextDubView"));
    EmptyView->loading->hide();
    EmptyView->hide();
    PlainTextEdit = new kit::PlainTextEdit(this);
    PlainTextEdit->setObjectName(QStringLiteral("PlainTextEdit"));
    verticalLayout->addWidget(PlainTextEdit);
    PlainTextEdit->setPlaceholderText(QStringLiteral("请输入需要配音的文稿"));
    text_load_text = new LoadtextWidget(PlainTextEdit);
    srt_data_list = {text_row(QString())};
    connect(PlainTextEdit, &QPlainTextEdit::textChanged, this, &TextDubView::_on_text_edited);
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

void TextDubView::_http_tts_post()
{
    inputtext = PlainTextEdit->toPlainText();
    srtrow::srt_row &row = srt_data_list.first();
    row.text = *inputtext;
    row.translation = *inputtext;
    save_step->request();
    dub_panel()->dub_run()->start(dub_panel()->_run_inputs(srt_data_list, false));
}

void TextDubView::_set_dub_start_view() { text_load_text->showText(QStringLiteral("正在配音")); }

void TextDubView::_set_dub_stop_view()
{
    text_load_text->hide();
    // Words typed while the run went on are the row's now; it needs dubbing again.
    _on_text_edited();
}

void TextDubView::_on_text_edited()
{
    srtrow::srt_row &row = srt_data_list.first();
    const QString typed = PlainTextEdit->toPlainText();
    if (run_thread() || typed == row.text)
        return;
    // The row is the draft's copy of the text: it follows every keystroke, the write waits.
    if (videoviewrows::undub(row))
        redubnotice::show(nullptr, {row.row});
    inputtext = typed;
    row.text = typed;
    row.translation = typed;
    save_step->request();
}
