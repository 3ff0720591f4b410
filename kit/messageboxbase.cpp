/*
 * Builds the card from a stretching content area over a fixed button row and centres it on the
 * mask. The yes button passes through validate() before the dialog accepts, while the cancel
 * button rejects at once. Each show sizes the card to its content before the mask dialog handles
 * the event.
 */
#include "kit/messageboxbase.h"

#include "kit/colors.h"
#include "kit/pushbutton.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>

namespace kit {

// Members are initialised in the order the header declares them, so `buttonGroup` must stay
// declared before the layout and the buttons that take it as parent.
MessageBoxBase::MessageBoxBase(QWidget *parent)
    : MaskDialogBase(parent),
      vBoxLayout(new QVBoxLayout(widget)),
      viewLayout(new QVBoxLayout),
      buttonGroup(new QFrame(widget)),
      buttonLayout(new QHBoxLayout(buttonGroup)),
      yesButton(new PrimaryPushButton(QStringLiteral("确定"), buttonGroup)),
      cancelButton(new PushButton(QStringLiteral("取消"), buttonGroup))
{
    vBoxLayout->setContentsMargins(0, 0, 0, 0);
    vBoxLayout->setSpacing(0);
    viewLayout->setContentsMargins(24, 24, 24, 24);
    viewLayout->setSpacing(12);
    // `viewLayout` was made without a parent; adding it here hands it to `vBoxLayout`. Stretch 1
    // gives it the height the button row leaves.
    vBoxLayout->addLayout(viewLayout, 1);
    vBoxLayout->addWidget(buttonGroup, 0, Qt::AlignBottom);
    // The style sheet below selects by this name, so change both together.
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    buttonGroup->setFixedHeight(81);
    buttonLayout->setContentsMargins(24, 24, 24, 24);
    buttonLayout->setSpacing(12);
    buttonLayout->addWidget(yesButton, 1, Qt::AlignVCenter);
    buttonLayout->addWidget(cancelButton, 1, Qt::AlignVCenter);
    yesButton->setDefault(true);
    setKitStyleSheet(buttonGroup, [](bool dark) {
        return QStringLiteral("QFrame#buttonGroup { background: %1; border-top: 1px solid %2;"
                              " border-bottom-left-radius: 8px; border-bottom-right-radius: 8px; }")
            .arg(qss(dark ? QColor(32, 32, 32) : QColor(243, 243, 243)), qss(colors(dark).cardBorder));
    });
    connect(yesButton, &QPushButton::clicked, this, [this] {
        if (validate())
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The card keeps its layout size in the middle of the mask.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(widget, 0, 0, Qt::AlignCenter);
}

void MessageBoxBase::hideYesButton()
{
    yesButton->hide();
    // The stretch takes the hidden button's place on the left, so the cancel button keeps about
    // half the row instead of filling it. Each call adds another stretch, so call it once.
    buttonLayout->insertStretch(0, 1);
}

void MessageBoxBase::hideCancelButton()
{
    cancelButton->hide();
    // Index -1 appends, which keeps the yes button in the left half.
    buttonLayout->insertStretch(-1, 1);
}

void MessageBoxBase::placeCard() { widget->adjustSize(); }

void MessageBoxBase::showEvent(QShowEvent *event)
{
    // Content may have been added since construction, so the size is worked out again at each
    // show.
    placeCard();
    MaskDialogBase::showEvent(event);
}

}  // namespace kit
