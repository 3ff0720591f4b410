#pragma once

#include <QWidget>

namespace kit {

// An on/off switch with a text beside it that can differ between the two states.
class SwitchButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString onText READ onText WRITE setOnText)
    Q_PROPERTY(QString offText READ offText WRITE setOffText)
public:
    explicit SwitchButton(QWidget *parent = nullptr);
    explicit SwitchButton(const QString &text, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SwitchButton)

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    void toggle() { setChecked(!m_checked); }
    // The text shown now.
    QString text() const;
    // Sets both texts.
    void setText(const QString &text);
    QString onText() const { return m_onText; }
    QString offText() const { return m_offText; }
    void setOnText(const QString &text);
    void setOffText(const QString &text);
    QSize sizeHint() const override;
    // The track is never drawn smaller: layouts that shrink to minimum sizes (a form in a
    // resizable scroll area) would cut it.
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void checkedChanged(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_checked = false;
    bool m_hover = false;
    QString m_onText;
    QString m_offText;
};

}  // namespace kit
