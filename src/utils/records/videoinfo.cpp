#include "utils/records/videoinfo.h"

namespace records::videoinfo {

QList<srtrow::srt_row> srt_data_list(RecordRef v)
{
    QList<srtrow::srt_row> rows;
    const ojson::Value list = v.json(keys::srt_data_list);
    for (const ojson::Value &entry : list.items())
        if (entry.isObject())
            rows.append(srtrow::srt_row::fromJson(entry));
    return rows;
}

}  // namespace records::videoinfo
