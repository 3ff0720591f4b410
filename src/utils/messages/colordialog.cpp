/*
 * Passes colour picks to Qt's static chooser unless another ColorDialog is installed through the
 * seam.
 */
#include "utils/messages/colordialog.h"

namespace {

class QtColorDialog final : public ColorDialog {
public:
    QColor getColor(const QColor &initial, QWidget *parent, const QString &title,
                    QColorDialog::ColorDialogOptions options) override
    {
        return QColorDialog::getColor(initial, parent, title, options);
    }
};

}  // namespace

ColorDialog &colorDialog()
{
    // Static, so the returned reference outlives the call.
    static QtColorDialog qt;
    return Seam<ColorDialog>::get(qt);
}
