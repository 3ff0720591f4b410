#pragma once

#include <QString>
#include <QWidget>

class AutoResizingTextEdit;

namespace kit {
class CaptionLabel;
}

// One half of a text in the split dialog: a grey caption over a box that grows with the text.
class PreviewCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewCard)
    // The caption, so that a designed form can title the card.
    Q_PROPERTY(QString tagTitle READ tagTitle WRITE setTagTitle)
public:
    explicit PreviewCard(const QString &tag_title = QString(), QWidget *parent = nullptr);
    explicit PreviewCard(QWidget *parent);

    // Sets the text without a text-changed signal, then refits the box.
    void set_text(const QString &text);
    // The box's text, trimmed.
    QString get_text() const;

    QString tagTitle() const;
    void setTagTitle(const QString &title);

    kit::CaptionLabel *tag_label;
    AutoResizingTextEdit *text_edit;
};
