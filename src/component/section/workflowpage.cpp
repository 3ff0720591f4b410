/*
 * Opens a draft page from its stored record and fills the right end of its header. init_iteminfo
 * reads the record, gives it to the subclass hook, replaces `item` and then schedules
 * _load_subtables. The two header helpers share `audiobar`, which holds the page to a single play
 * bar.
 */
#include "component/section/workflowpage.h"

#include "component/section/workflowrecord.h"
#include "config/appglobal.h"
#include "multimedia/simplemediaplaybar.h"
#include "utils/messages/message.h"

#include "kit/label.h"

#include <QColor>
#include <QTimer>

WorkflowPage::WorkflowPage(QWidget *parent, const QVariantMap &item_, const DraftTable &table)
    : HeaderBack(parent, item_), item(item_), m_table(table)
{
}

bool WorkflowPage::init_iteminfo(const QString &vid)
{
    const std::optional<QVariantMap> record = read_workflow_record(m_table, vid);
    if (!record)
        return false;
    // `item` still holds the section's record while the hook runs, so an override can tell the two
    // apart.
    _on_record_read(*record);
    item = *record;
    // `this` as the context object cancels the call if the page is destroyed first.
    QTimer::singleShot(300, this, [this] { _load_subtables(); });
    return true;
}

bool WorkflowPage::_refuse_leaving_while_busy(bool running)
{
    if (!running)
        return false;
    InfoToast(QStringLiteral("线程正在运行，请停止后再返回。"));
    return true;
}

SimpleMediaPlayBar *WorkflowPage::_add_header_playbar(int minimum_width)
{
    // A second call returns the existing bar and ignores its `minimum_width`.
    if (!audiobar) {
        audiobar = new SimpleMediaPlayBar(CardWidget_header);
        audiobar->setFixedHeight(40);
        audiobar->setMinimumWidth(minimum_width);
        horizontalLayout_4->addWidget(audiobar);
    }
    return audiobar;
}

kit::BodyLabel *WorkflowPage::_add_finished_audio_header()
{
    auto *label = new kit::BodyLabel(QStringLiteral("配音完成:"), CardWidget_header);
    label->setObjectName(QStringLiteral("_palyBodyLabel"));
    const QColor accent(appglobal.color);
    label->setTextColor(accent, accent);
    horizontalLayout_4->addWidget(label);
    // Creates the bar if there is none yet, so it has to come before audiobar->hide().
    _add_header_playbar(240)->setObjectName(QStringLiteral("audiobar"));
    label->hide();
    audiobar->hide();
    return label;
}
