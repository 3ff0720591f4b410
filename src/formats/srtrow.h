#pragma once

#include "json/orderedjson.h"

#include <QString>

#include <optional>

namespace srtrow {

// One subtitle line as the editors hold it. Keys that only some lists carry are optional:
// `start`/`end` are missing in the text-dubbing row, `translation` in the transcription
// view's rows, the dubbing keys outside the dubbing lists, `dub_error` outside the workbench.
struct srt_row {
    int row = 0;
    std::optional<QString> start;
    std::optional<QString> end;
    QString text;
    std::optional<QString> translation;

    bool has_dub_keys = false;           // voices, state and successpath travel together
    ojson::Value voices = ojson::Value::object();  // a voice record, or empty
    bool state = false;
    std::optional<QString> successpath = QString();  // none after a split
    std::optional<QString> dub_error;

    static srt_row fromJson(const ojson::Value &v);
    ojson::Value toJson() const;
};

}  // namespace srtrow
