#include "component/section/previewcard.h"

#include "component/tables/autoresizingtextedit.h"

#include "kit/label.h"

#include <QVBoxLayout>

PreviewCard::PreviewCard(const QString &tag_title, QWidget *parent)
    : QWidget(parent), tag_label(new kit::CaptionLabel(tag_title, this)), text_edit(new AutoResizingTextEdit(this))
{
    tag_label->setTextFormat(Qt::PlainText);
    tag_label->setTextColor(QColor(QStringLiteral("gray")), QColor(QStringLiteral("gray")));
    text_edit->setPlaceholderText(QStringLiteral("（空）"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(tag_label);
    layout->addWidget(text_edit);
}

PreviewCard::PreviewCard(QWidget *parent) : PreviewCard(QString(), parent) {}

void PreviewCard::set_text(const QString &text)
{
    text_edit->blockSignals(true);
    text_edit->setPlainText(text);
    text_edit->blockSignals(false);
    text_edit->adjust_height();
}

QString PreviewCard::get_text() const { return text_edit->toPlainText().trimmed(); }

QString PreviewCard::tagTitle() const { return tag_label->text(); }

void PreviewCard::setTagTitle(const QString &title) { tag_label->setText(title); }
