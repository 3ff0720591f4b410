#pragma once

#include "utils/messages/dialogrunner.h"

#include <QVariantMap>

class QWidget;

namespace testsupport {

// Works the split dialog a table opens: records what it was opened with, moves its sliders
// as the test asks, then confirms (or cancels).
class SplitAnswer final : public DialogRunner {
public:
    int exec(QDialog &dialog) override;

    bool confirm = true;
    int textPos = 0;      // 0: as the dialog starts
    int timeOffset = -1;  // -1: as the text position gives
    int runs = 0;
    QVariantMap opened;   // text, translation, start_ms, end_ms
    QString audio_path;
    QWidget *parent = nullptr;
};

}  // namespace testsupport
