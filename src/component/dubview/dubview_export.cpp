// DubView: export of the dubbed segments as one audio file.
#include "component/dubview/dubview.h"

#include "component/steps/dubaudioexport.h"
#include "utils/records/info.h"

void DubView::_save_audio_file(const QString &ext)
{
    dubaudioexport::save_audio_file(this, dub_wav_path, srt_data_list, records::info::file_name(item), ext,
                                    QStringLiteral("_save_audio_file"));
}
