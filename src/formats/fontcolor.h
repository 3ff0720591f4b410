#pragma once

#include <QStringView>

#include <optional>

// The colour of an SRT <font color="..."> as ffmpeg's SRT conversion reads it, so the burn-in
// shows what other players show.
namespace fontcolor {

// 0xRRGGBB of `color`: one of the 140 colour names of ffmpeg's colour syntax (any case), or
// "#RRGGBB", "0xRRGGBB" or "RRGGBB", each optionally with a trailing alpha pair (RRGGBBAA) and an
// "@alpha" suffix, both ignored as ffmpeg's conversion ignores them. Nothing for anything else
// ("grey", "#0f0", "rgb(...)").
std::optional<unsigned> rgb(QStringView color);

}  // namespace fontcolor
