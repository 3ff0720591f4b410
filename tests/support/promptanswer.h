#pragma once

// The prompt editor of a translation or proofreading start, worked in place of its modal run.
#include "utils/messages/dialogrunner.h"
#include "widgets/inputbox.h"

#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/plaintextedit.h"

#include <QString>

namespace testsupport {

// Works the editor as the user would: notes what it shows, then types `text` (none: keeps the
// prompt shown), picks the model and glossary rows given (-1: as shown) and confirms, or closes
// it without confirming.
class AnsweringPromptBox final : public DialogRunner {
public:
    int exec(QDialog &dialog) override
    {
        auto &box = dynamic_cast<InputBox &>(dialog);
        ++runs;
        title = box.titleLabel->text();
        shownPrompt = box.PlainTextEdit->toPlainText();
        models = box._ComboBox ? box._ComboBox->count() : 0;
        if (!confirm)
            return 0;
        if (!text.isEmpty())
            box.PlainTextEdit->setPlainText(text);
        if (model >= 0)
            box._ComboBox->setCurrentIndex(model);
        if (glossary >= 0)
            box._ComboBox_2->setCurrentIndex(glossary);
        box.accept();
        return box.result();
    }
    bool confirm = true;
    QString text;
    int model = -1;
    int glossary = -1;
    int runs = 0;
    int models = 0;
    QString title;
    QString shownPrompt;
};

}  // namespace testsupport
