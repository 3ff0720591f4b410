#pragma once

#include <QTableWidget>

namespace kit {

class SmoothScroll;

enum class SmoothMode { NO_SMOOTH, SMOOTH };

// A table in the kit look (no grid lines, rounded selection in the theme colour) with wheel
// smoothing that callers can switch off.
// The tint a selected row is drawn with, over the rows' own background.
QColor tableSelection(bool dark);

class TableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit TableWidget(QWidget *parent = nullptr);
    void setSmoothMode(SmoothMode mode, Qt::Orientation orientation = Qt::Vertical);
    SmoothMode smoothMode() const;
    void setBorderVisible(bool visible);

private:
    SmoothScroll *m_smooth;
    bool m_border = false;
};

}  // namespace kit
