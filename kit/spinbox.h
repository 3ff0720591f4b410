#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace kit {

// Integer and decimal spin boxes in the kit's field style; the compact kinds have small
// stacked arrows instead of wide buttons.
class SpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinBox(QWidget *parent = nullptr);
};

class DoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DoubleSpinBox(QWidget *parent = nullptr);
};

class CompactSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit CompactSpinBox(QWidget *parent = nullptr);
};

class CompactDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit CompactDoubleSpinBox(QWidget *parent = nullptr);
};

// Applies the kit look to any Qt spin box (`compact` as above).
void styleSpinBox(QAbstractSpinBox *box, const QString &selector, bool compact);

}  // namespace kit
