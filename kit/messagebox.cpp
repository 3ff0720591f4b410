/*
 * Fills the card of the message box base with a title above a word-wrapped content text, both
 * placed in `viewLayout`.
 */
#include "kit/messagebox.h"

#include "kit/label.h"

#include <QBoxLayout>

namespace kit {

MessageBox::MessageBox(const QString &title, const QString &content, QWidget *parent)
    : MessageBoxBase(parent), titleLabel(new SubtitleLabel(title, widget)), contentLabel(new BodyLabel(content, widget))
{
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    contentLabel->setObjectName(QStringLiteral("contentLabel"));
    contentLabel->setWordWrap(true);
    titleLabel->setTextFormat(Qt::PlainText);
    setContentTextFormat(Qt::PlainText);
    // A layout skips hidden widgets, so an empty title leaves neither a blank line nor spacing
    // above the content.
    titleLabel->setVisible(!title.isEmpty());
    viewLayout->addWidget(titleLabel, 0, Qt::AlignTop);
    viewLayout->addWidget(contentLabel, 0, Qt::AlignTop);
    widget->setMinimumWidth(360);
}

void MessageBox::setContentCopyable(bool on)
{
    // The call replaces the whole flag set, so the link flag is repeated in both cases.
    contentLabel->setTextInteractionFlags(on ? Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                             : Qt::LinksAccessibleByMouse);
}

void MessageBox::setContentTextFormat(Qt::TextFormat format)
{
    // Qt::AutoText would let the label guess from the text itself, so it counts as plain too.
    const bool rich = format == Qt::RichText;
    contentLabel->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    contentLabel->setOpenExternalLinks(rich);
}

}  // namespace kit
