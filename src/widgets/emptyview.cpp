#include "widgets/emptyview.h"

EmptyView::EmptyView(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    title->setText(QStringLiteral("空空如也"));
    desc->setText(QStringLiteral("这里没有任何内容~"));
    title->hide();
    desc->hide();
    loading->setFixedSize(32, 32);
    loading->hide();
    button->hide();
    ProgressRing->hide();
    ProgressRing->setTextVisible(true);
    ProgressRing->setValue(0);
    init_pros = false;
}

void EmptyView::show_pros(int pros)
{
    ProgressRing->setValue(pros);
    if (init_pros)
        return;
    init_pros = true;
    loading->stop();
    loading->hide();
    ProgressRing->show();
}

void EmptyView::stop_pros()
{
    init_pros = false;
    ProgressRing->setValue(0);
    ProgressRing->hide();
    desc->show();
    loading->start();
}
