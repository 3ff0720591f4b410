#pragma once

#include "kit/messageboxbase.h"

#include <QVariantMap>

namespace kit {
class BodyLabel;
class SubtitleLabel;
}  // namespace kit

// The application update offer, reduced for now to showing it: title and description of the
// start-up data's appUpdate record, with its button text. The installer download is not built yet.
class UpdateAppWidget final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateAppWidget)
public:
    explicit UpdateAppWidget(QWidget *parent = nullptr, const QVariantMap &appUpdate = {});

    kit::SubtitleLabel *titleLabel;
    kit::BodyLabel *descLabel;
};
