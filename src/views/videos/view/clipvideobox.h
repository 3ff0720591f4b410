#pragma once

#include <QSize>
#include <QVariantMap>

// The size of the silence-clipping view's video card for a draft: 550 wide for a landscape or
// square video, 310 high for a portrait one, never higher than 310.
namespace clipvideobox {

// From the record's fenbianlv ("<width>x<height>", "1920x1080" when the record has none); a value
// that does not read as two positive whole numbers keeps 550 x 310.
QSize box_for(const QVariantMap &item);

}  // namespace clipvideobox
