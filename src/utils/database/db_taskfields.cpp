/*
 * Maps each task table to the kinds of its generic columns and turns stored values back into
 * numbers, flags, texts and JSON. The column constants come from the header, and the table names
 * from db_schema. Drafts store positions rather than names, so the order of the lists at the end
 * is part of the stored data.
 */
#include "utils/database/db_taskfields.h"

#include "utils/database/db_schema.h"

namespace db_taskfields {

// The kind depends on the table as well as the column: selectid3 is a flag for subtitles but a
// position for videos, and value5 is a path for dubs but JSON for videos.
const QList<Field> &fields(const QString &table)
{
    static const QList<Field> subtitleFields{
        {status, Kind::Status},
        {subtitles::target_language, Kind::Position},
        {subtitles::glossary, Kind::Position},
        {subtitles::recognition_language, Kind::Position},
        {subtitles::separation, Kind::Flag},
        {subtitles::llm_vendor, Kind::Position},
    };
    static const QList<Field> dubFields{
        {status, Kind::Status},
        {dubs::voice_record, Kind::JsonText},
        {dubs::tts_type, Kind::JsonText},
        {dubs::emo_json, Kind::JsonText},
        {dubs::dubbed_audio, Kind::Path},
    };
    static const QList<Field> videoFields{
        {status, Kind::Status},
        {videos::recognition_language, Kind::Position},
        {videos::glossary, Kind::Position},
        {videos::target_language, Kind::Position},
        {videos::style_preset, Kind::Position},
        {videos::burn_in_layout, Kind::Position},
        {videos::font, Kind::Position},
        {videos::alignment_mode, Kind::PositionFromOne},
        {videos::llm_vendor, Kind::Position},
        {videos::voice_record, Kind::JsonText},
        {videos::tts_type, Kind::JsonText},
        {videos::emo_json, Kind::JsonText},
        {videos::expstylejson, Kind::JsonText},
        {videos::dubbed_audio, Kind::Path},
        {videos::uploaded_audio, Kind::Path},
    };
    static const QList<Field> none;
    if (table == db_schema::subtitles)
        return subtitleFields;
    if (table == db_schema::dubs)
        return dubFields;
    if (table == db_schema::videos)
        return videoFields;
    return none;
}

qint64 position(const QVariantMap &item, const QString &column)
{
    // Text that is not a number also converts to 0, so the result alone does not tell it from a
    // stored 0.
    return item.value(column).toLongLong();
}

bool flag(const QVariantMap &item, const QString &column)
{
    // Any nonzero number counts as on, not just 1.
    return position(item, column) != 0;
}

QString text(const QVariantMap &item, const QString &column)
{
    return item.value(column).toString();
}

QString jsonText(const ojson::Value &record)
{
    return QString::fromUtf8(ojson::dumps(record, true));
}

std::optional<ojson::Value> readJson(const QVariantMap &item, const QString &column)
{
    const QString stored = text(item, column);
    // A missing or null column arrives here as empty text, so a draft without a record never
    // reaches the parser.
    if (stored.isEmpty())
        return std::nullopt;
    return ojson::loads(stored.toUtf8());
}

const QStringList &burnInLayouts()
{
    // Stored as a 0-based position, so 2 means "双语-原文在上". Reordering or inserting entries would
    // change the layout of drafts already saved.
    static const QStringList list{QStringLiteral("双语-译文在上"), QStringLiteral("单语-仅译文"),
                                  QStringLiteral("双语-原文在上"), QStringLiteral("单语-仅原文")};
    return list;
}

const QStringList &alignmentModes()
{
    static const QStringList list{QStringLiteral("speedframe"), QStringLiteral("pauseframe"),
                                  QStringLiteral("borrframe"), QStringLiteral("repeatframe")};
    return list;
}

std::optional<QString> alignmentMode(qint64 selectid7)
{
    // 1 gives "speedframe" and 4 gives "repeatframe"; 0 and 5 give nothing. The test must come
    // before at(), which requires an index within the list.
    if (selectid7 < 1 || selectid7 > alignmentModes().size())
        return std::nullopt;
    return alignmentModes().at(selectid7 - 1);
}

}  // namespace db_taskfields
