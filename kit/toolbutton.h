#pragma once

#include "kit/buttonstyle.h"

#include <QToolButton>

namespace kit {

// An icon button (no text unless set), styled like the push buttons.
class ToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToolButton(QWidget *parent = nullptr);
    explicit ToolButton(const IconSource &icon, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ToolButton)

    void setIcon(const IconSource &icon);
    const IconSource &kitIcon() const { return m_icon.source(); }
    void setIconColor(const QColor &light, const QColor &dark);
    QColor iconColor() { return m_icon.color(this); }

protected:
    ToolButton(ButtonLook look, QWidget *parent);
    void setLook(ButtonLook look, const char *selector);

private:
    ButtonIcon m_icon;
};

#define KIT_TOOL_BUTTON_CLASS(Name)                                           \
    class Name : public ToolButton {                                          \
        Q_OBJECT                                                              \
    public:                                                                   \
        explicit Name(QWidget *parent = nullptr);                             \
        explicit Name(const IconSource &icon, QWidget *parent = nullptr);     \
    };

KIT_TOOL_BUTTON_CLASS(TransparentToolButton)
KIT_TOOL_BUTTON_CLASS(PrimaryToolButton)
// Fully rounded and checkable.
KIT_TOOL_BUTTON_CLASS(PillToolButton)
#undef KIT_TOOL_BUTTON_CLASS

}  // namespace kit
