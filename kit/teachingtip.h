#pragma once

#include "kit/fluenticonbase.h"

#include <QFrame>
#include <QPointer>

namespace kit {

enum class TeachingTipTailPosition { TOP, BOTTOM, LEFT, RIGHT };

// A bubble that points at a target widget with a tail: optional icon, title and content,
// optional close button; it deletes itself after `duration` ms (-1: stays until closed).
// It lives inside the window of its parent so it moves and hides with it.
class TeachingTip : public QFrame {
    Q_OBJECT
public:
    static TeachingTip *create(QWidget *target, const QString &title, const QString &content,
                               const IconSource &icon = {}, bool isClosable = true, int duration = 1000,
                               TeachingTipTailPosition tailPosition = TeachingTipTailPosition::BOTTOM,
                               QWidget *parent = nullptr);
    QWidget *target() const { return m_target; }
    QString title() const { return m_title; }
    QString content() const { return m_content; }
    TeachingTipTailPosition tailPosition() const { return m_tail; }
    bool isClosable() const { return m_closable; }
    int duration() const { return m_duration; }

signals:
    void closed();

protected:
    TeachingTip(QWidget *target, const QString &title, const QString &content, const IconSource &icon,
                bool isClosable, int duration, TeachingTipTailPosition tail, QWidget *host);
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();
    QPointer<QWidget> m_target;
    QString m_title;
    QString m_content;
    TeachingTipTailPosition m_tail;
    bool m_closable;
    int m_duration;
};

}  // namespace kit
