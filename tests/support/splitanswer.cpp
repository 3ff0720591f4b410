#include "support/splitanswer.h"

#include "component/split/subsplit.h"
#include "utils/records/subtitlesplit.h"

#include <QSlider>

namespace testsupport {

int SplitAnswer::exec(QDialog &dialog)
{
    auto *box = qobject_cast<SubtitleSplitBox *>(&dialog);
    if (!box)
        return 0;
    ++runs;
    opened = records::subtitle_split::line(box->original_text, box->translation_text, box->start_time_ms,
                                           box->end_time_ms);
    audio_path = box->audio_path;
    parent = box->parentWidget();
    if (textPos > 0)
        box->findChild<QSlider *>(QStringLiteral("text_slider"))->setValue(textPos);
    if (timeOffset >= 0)
        box->findChild<QSlider *>(QStringLiteral("time_slider"))->setValue(timeOffset);
    if (!confirm) {
        box->reject();
        return 0;
    }
    box->accept();
    return 1;
}

}  // namespace testsupport
