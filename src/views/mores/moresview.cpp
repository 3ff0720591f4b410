#include "views/mores/moresview.h"

MoresView::MoresView(QWidget *parent)
    : StandinSectionPage(QStringLiteral("MoresView"), {QStringLiteral("视频下载")}, nullptr, parent)
{
}
