#pragma once

#include <QObject>

// Follows the desktop's light or dark look: when the platform reports a change of its theme
// or palette, the kit's theme is set to the one the desktop now shows.
class SystemThemeListener final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemThemeListener)
public:
    explicit SystemThemeListener(QObject *parent = nullptr);
    void start();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_started = false;
};
