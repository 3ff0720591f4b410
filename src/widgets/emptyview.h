#pragma once

#include "ui_emptyview_ui.h"

#include <QWidget>

// The placeholder an editor shows in place of its content: nothing at first; the owner shows the
// empty text, the spinning ring or a busy title, and a job's percentage replaces the ring with a
// value ring. Owners reach into the form, so it is a public base.
class EmptyView final : public QWidget, public Ui_EmptyViewForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmptyView)
public:
    explicit EmptyView(QWidget *parent = nullptr);

    // 显示进度: the first call of a progress phase exchanges the spinning ring for the value ring;
    // at 100 % the spinning ring comes back for the work that follows, until stop_pros.
    void show_pros(int pros);
    // Ends the progress phase: value ring back to 0 and hidden, desc shown, the ring spinning again.
    void stop_pros();

    bool init_pros = false;

private:
    bool m_counting = false;  // the value ring is the one shown
};
