#pragma once

#include "kit/messageboxbase.h"

#include <QVariantMap>

namespace kit {
class BodyLabel;
class SubtitleLabel;
}  // namespace kit

// The engine and model download dialog, reduced for now to its update-mode notice: it names the
// offer and closes. Downloading and installing packs are not built yet.
class modeldownWidget final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(modeldownWidget)
public:
    explicit modeldownWidget(QWidget *parent = nullptr, const QVariantMap &updatelist = {});

    kit::SubtitleLabel *titleLabel;
    kit::BodyLabel *contentLabel;
    bool isUpdate;
};
