/*
 * Builds the subtitle home page by handing SectionHomeView the bus, the drafts' table, four tool
 * cards and a factory that makes one record item with the page as its parent.
 */
#include "views/subtitles/subtitlehomeview.h"

#include "bus/subtitlesbus.h"
#include "component/section/toolcard.h"
#include "views/subtitles/subtitledrafts.h"
#include "views/subtitles/subtitlerecorditem.h"

namespace {

QList<ojson::Value> subtitle_cards()
{
    using ojson::Value;
    // Shared by the three cards that start from audio or video, so a format added here reaches
    // them all; the translation card has its own list of srt and vtt.
    const Value media = Value::array({"mp4", "mkv", "mov", "avi", "wav", "mp3", "flac", "aac", "m4a"});
    const QString filetype = QStringLiteral("subtitle");
    return {tool_card({"srt_to_trans", "SUBTITLE", "字幕翻译", "srt", "srt", "上传字幕，将字幕内容翻译成任意语言",
                       Value::array({"srt", "vtt"}), "#10B981", filetype}),
            tool_card({"media_to_srt", "audiotosub", "音视频转字幕", "media", "srt", "上传音视频，一键转写成字幕",
                       media, "#ffba73", filetype}),
            tool_card({"media_to_txt", "audiototxt", "音视频转文本", "media", "txt", "上传音视频，一键转写成文本",
                       media, "#607d8b", filetype}),
            tool_card({"media_to_align", "wengaopipei", "文稿匹配字幕", "media/txt", "srt",
                       "无限长度，已有文稿自动音轨对齐字幕", media, "#9c27b0", filetype})};
}

}  // namespace

SubtitleHomeView::SubtitleHomeView(QWidget *parent)
    : SectionHomeView(subtitlesBus, subtitle_drafts(), QStringLiteral("SubtitleHomeView"), QStringLiteral("「字幕」工作台"), subtitle_cards(),
                      [](SectionHomeView *page) { return new SubtitleRecordItem(page); }, parent)
{
}
