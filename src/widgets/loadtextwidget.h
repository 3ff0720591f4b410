#pragma once

#include <QColor>
#include <QWidget>

namespace kit {
class BodyLabel;
class IndeterminateProgressRing;
}  // namespace kit

// The busy overlay: a mask over its parent with a spinning ring above a line of text. It
// keeps the parent's size and sits above the parent's other children; input to what it
// covers is blocked while it is shown.
class LoadtextWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadtextWidget)
public:
    // Without a parent it covers the main window.
    explicit LoadtextWidget(QWidget *parent = nullptr);

    void showText(const QString &text = QString());
    QString text() const;
    QColor maskColor() const { return m_maskColor; }

    kit::IndeterminateProgressRing *progressRing;
    kit::BodyLabel *label;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _setMask(bool dark);
    void _fitParent();

    QColor m_maskColor;
};
