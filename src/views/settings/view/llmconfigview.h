#pragma once

#include <QWidget>

class QVBoxLayout;
namespace kit {
class BodyLabel;
class CaptionLabel;
class PasswordLineEdit;
class PrimaryPushButton;
class PushButton;
class SimpleCardWidget;
}  // namespace kit

// The language-model key tab: saves the user's DeepSeek API key protected for the user, removes
// it on its own confirmed step, and opens the service's console. The stored key never goes into
// a widget: the field stays empty and its placeholder tells that a key is stored.
class LlmconfigView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LlmconfigView)
public:
    explicit LlmconfigView(QWidget *parent = nullptr);

    kit::PasswordLineEdit *PasswordLineEdit;
    kit::PrimaryPushButton *PrimaryPushButton;
    kit::PushButton *PrimaryPushButton2;
    kit::PushButton *DeleteKeyButton;  // shown while a key is stored

    void _onPrimaryPushButton();
    void _onDeleteKey();
    void oncopy(bool e = false);

    // What the field shows of a stored key: its service prefix and last four characters.
    static QString stored_key_hint(const QString &key);

private:
    // The placeholder for what is stored now.
    void show_stored_state();

    QVBoxLayout *m_layout;
    kit::SimpleCardWidget *m_keyCard;
    kit::BodyLabel *m_promptLabel;
    kit::SimpleCardWidget *m_tutorialCard;
    kit::CaptionLabel *m_tutorialLabel;
};
