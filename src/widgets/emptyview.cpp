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
    // At 100 % the counted part is done but the job goes on (the word times of a long recording
    // take minutes): the spinning ring shows it still works.
    const bool counting = pros < 100;
    if (init_pros && counting == m_counting)
        return;
    init_pros = true;
    m_counting = counting;
    ProgressRing->setVisible(counting);
    loading->setVisible(!counting);
    if (counting)
        loading->stop();
    else
        loading->start();
}

void EmptyView::stop_pros()
{
    init_pros = false;
    m_counting = false;
    ProgressRing->setValue(0);
    ProgressRing->hide();
    desc->show();
    loading->start();
}
