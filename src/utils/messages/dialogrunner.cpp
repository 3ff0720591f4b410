/*
 * Runs a dialog through its own exec() unless another runner is installed through the seam.
 */
#include "utils/messages/dialogrunner.h"

#include <QDialog>

namespace {

class ModalRunner final : public DialogRunner {
public:
    int exec(QDialog &dialog) override { return dialog.exec(); }
};

}  // namespace

DialogRunner &dialogRunner()
{
    static ModalRunner modal;
    return Seam<DialogRunner>::get(modal);
}
