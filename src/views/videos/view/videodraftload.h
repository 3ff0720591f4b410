#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The stored record of the video draft `vid`, as a video tool page loads it when it opens.
// Nothing, after the one-button notice that names the refusal, when `vid` is empty
// ("db-00001") or no stored video draft has it ("db-00002").
std::optional<QVariantMap> load_video_draft(const QString &vid);
