/*
 * Builds the video home page by handing SectionHomeView the bus, the drafts' table, three tool
 * cards and a factory that makes one record item with the page as its parent.
 */
#include "views/videos/videohomeview.h"

#include "bus/videosbus.h"
#include "component/section/toolcard.h"
#include "config/appglobal.h"
#include "utils/records/flowdata.h"
#include "views/videos/videodrafts.h"
#include "views/videos/videorecorditem.h"

namespace {

QList<ojson::Value> video_cards()
{
    // All three cards accept the same formats, taken from the program-wide list when the cards are
    // built.
    const ojson::Value formats = ojson::Value::fromVariant(appglobal.video_formats);
    const QString filetype = QStringLiteral("videos");
    ojson::Value dub = tool_card({"video_to_dub", "VIDEOTOTRANS", "视频翻译配音", "video", "video",
                                  "转写、校对、翻译、配音、音画对齐全自动工作流", formats, "#ffba73", filetype});
    // The dubbing and clipping cards are built as variables first because each has this key set to
    // false afterwards; the translation card keeps what tool_card gives it.
    dub.insert(records::flowdata::keys::flow_yulan, false);
    ojson::Value clip = tool_card({"video_to_clip", "VIDEOTOCLIP", "视频静音剪辑", "video", "video",
                                   "自动识别并删除静音/无声片段，紧凑衔接有效画面", formats, "#159be9", filetype});
    clip.insert(records::flowdata::keys::flow_yulan, false);
    return {tool_card({"video_to_trans", "VIDEOTOSUB", "视频字幕翻译", "video", "video",
                       "一键熟肉，为视频转写/翻译字幕，输出音画对齐的双语字幕", formats, "#11CC5F", filetype}),
            dub, clip};
}

}  // namespace

VideoHomeView::VideoHomeView(QWidget *parent)
    : SectionHomeView(videosBus, video_drafts(), QStringLiteral("VideoHomeView"), QStringLiteral("「视频」工作台"), video_cards(),
                      [](SectionHomeView *page) { return new VideoRecordItem(page); }, parent)
{
}
