#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QTimer;

namespace kit {

class TransparentToolButton;

enum class InfoBarIcon { INFORMATION, SUCCESS, WARNING, ERROR };
enum class InfoBarPosition { TOP, BOTTOM, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, NONE };

// A transient message bar (title and content, an icon per severity, optional close button)
// shown over its parent at a chosen position; it deletes itself after `duration` ms
// (-1: stays until closed). Title and content show as plain text unless the content is asked to
// be rich text.
class InfoBar : public QFrame {
    Q_OBJECT
public:
    InfoBar(InfoBarIcon icon, const QString &title, const QString &content, Qt::Orientation orient = Qt::Horizontal,
            bool isClosable = true, int duration = 1000, InfoBarPosition position = InfoBarPosition::TOP_RIGHT,
            QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(InfoBar)

    static InfoBar *info(const QString &title, const QString &content, Qt::Orientation orient = Qt::Horizontal,
                         bool isClosable = true, int duration = 1000, InfoBarPosition position = InfoBarPosition::TOP_RIGHT,
                         QWidget *parent = nullptr);
    static InfoBar *success(const QString &title, const QString &content, Qt::Orientation orient = Qt::Horizontal,
                            bool isClosable = true, int duration = 1000,
                            InfoBarPosition position = InfoBarPosition::TOP_RIGHT, QWidget *parent = nullptr);
    static InfoBar *warning(const QString &title, const QString &content, Qt::Orientation orient = Qt::Horizontal,
                            bool isClosable = true, int duration = 1000,
                            InfoBarPosition position = InfoBarPosition::TOP_RIGHT, QWidget *parent = nullptr);
    static InfoBar *error(const QString &title, const QString &content, Qt::Orientation orient = Qt::Horizontal,
                          bool isClosable = true, int duration = 1000, InfoBarPosition position = InfoBarPosition::TOP_RIGHT,
                          QWidget *parent = nullptr);
    static InfoBar *create(InfoBarIcon icon, const QString &title, const QString &content, Qt::Orientation orient,
                           bool isClosable, int duration, InfoBarPosition position, QWidget *parent);

    InfoBarIcon severity() const { return m_icon; }
    QString title() const { return m_title; }
    QString content() const { return m_content; }
    bool isClosable() const;
    int duration() const { return m_duration; }
    InfoBarPosition position() const { return m_position; }
    TransparentToolButton *closeButton;
    // Qt::RichText for a caller's own formatted content; anything else is plain text.
    void setContentTextFormat(Qt::TextFormat format);

signals:
    void closedSignal();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void closeBar();
    // The shown bars of this one's parent and position, oldest first.
    QList<InfoBar *> stack() const;
    void placeStack();
    InfoBarIcon m_icon;
    QString m_title;
    QString m_content;
    int m_duration;
    InfoBarPosition m_position;
    QLabel *m_contentLabel;
    quint64 m_order = 0;
    bool m_closed = false;
};

}  // namespace kit
