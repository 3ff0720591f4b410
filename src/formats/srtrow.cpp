/*
 * Turns one subtitle row into an ordered JSON object and back. Optional fields record whether a
 * key was there, so toJson writes only the keys that fromJson found, except that the dubbing keys
 * are written as a group.
 */
#include "formats/srtrow.h"

namespace srtrow {

namespace {

// Tells a missing key from an empty text: "end": "" gives an engaged optional and is written back,
// while no "end" gives nullopt and stays out.
std::optional<QString> optional_text(const ojson::Value &obj, const char *key)
{
    if (!obj.contains(QLatin1String(key)))
        return std::nullopt;
    return obj.value(QLatin1String(key)).toString();
}

}  // namespace

srt_row srt_row::fromJson(const ojson::Value &v)
{
    srt_row r;
    r.row = static_cast<int>(v.value(QStringLiteral("row")).toInt());
    r.start = optional_text(v, "start");
    r.end = optional_text(v, "end");
    r.text = v.value(QStringLiteral("text")).toString();
    r.translation = optional_text(v, "translation");
    // One of the three keys is enough to set this, and toJson then writes all three: a row read
    // with only "state" also gets "voices" and "successpath".
    r.has_dub_keys = v.contains(QStringLiteral("voices")) || v.contains(QStringLiteral("state"))
                     || v.contains(QStringLiteral("successpath"));
    const ojson::Value &voices = v.value(QStringLiteral("voices"));
    r.voices = voices.isObject() ? voices : ojson::Value::object();
    r.state = v.value(QStringLiteral("state")).toBool();
    const ojson::Value &path = v.value(QStringLiteral("successpath"));
    // Only a key that is present and null gives nullopt, which toJson writes as null again.
    r.successpath = path.isNull() && v.contains(QStringLiteral("successpath"))
                        ? std::nullopt
                        : std::optional<QString>(path.toString());
    r.dub_error = optional_text(v, "dub_error");
    return r;
}

ojson::Value srt_row::toJson() const
{
    ojson::Value o = ojson::Value::object();
    o.insert(QStringLiteral("row"), row);
    if (start)
        o.insert(QStringLiteral("start"), *start);
    if (end)
        o.insert(QStringLiteral("end"), *end);
    o.insert(QStringLiteral("text"), text);
    if (translation)
        o.insert(QStringLiteral("translation"), *translation);
    if (has_dub_keys) {
        o.insert(QStringLiteral("voices"), voices);
        o.insert(QStringLiteral("state"), state);
        o.insert(QStringLiteral("successpath"), successpath ? ojson::Value(*successpath) : ojson::Value());
    }
    if (dub_error)
        o.insert(QStringLiteral("dub_error"), *dub_error);
    return o;
}

}  // namespace srtrow
