#pragma once

#include "kit/plaintextedit.h"

// The editor of a cue's text, which keeps the cue's lines as lines. Where the text already holds
// several lines, Enter breaks the line; in a one-line text Enter ends the edit. Shift+Enter always
// breaks the line and Ctrl+Enter always ends the edit. Ending emits finished(); what it means is the
// owner's. Long lines wrap at the field's width, so no sideways bar is ever shown.
class CueTextEdit : public kit::PlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int visibleLines READ visibleLines WRITE setVisibleLines)
public:
    explicit CueTextEdit(QWidget *parent = nullptr);

    // A one-line field's terms, so a form's code reads the same for both: text put in by the code
    // is not typed, and isModified() tells whether the user typed since.
    QString text() const;
    void setText(const QString &text);
    bool isModified() const;
    void setModified(bool modified);

    // Fixes the field's height to this many lines; a longer text scrolls. 0 leaves the height to the owner.
    int visibleLines() const { return m_visible_lines; }
    void setVisibleLines(int lines);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int lines_height(int lines) const;

    int m_visible_lines = 0;
};
