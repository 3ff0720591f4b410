#include "component/section/homelist.h"

#include "component/section/homeitem.h"
#include "component/section/homeliststyle.h"
#include "component/section/recorditem.h"
#include "utils/media/draftdirdelete.h"
#include "utils/messages/message.h"
#include "utils/records/draftitem.h"
#include "utils/clock.h"
#include "utils/records/info.h"

#include "kit/fluenticon.h"
#include "kit/theme.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// The one card the base starts with; every section page replaces the list before building it.
ojson::Value default_card()
{
    return ojson::Value::object({{QStringLiteral("flow_name"), "srt_to_dub"},
                                 {QStringLiteral("flow_icon"), "SUBTITLE"},
                                 {QStringLiteral("flow_title"), "视频翻译"},
                                 {QStringLiteral("flow_in"), "srt"},
                                 {QStringLiteral("flow_out"), "wav"},
                                 {QStringLiteral("flow_desc"), "上传字幕、分配角色，一键完成所有配音。"},
                                 {QStringLiteral("flow_formats"), ojson::Value::array({"srt", "vtt"})},
                                 {QStringLiteral("flow_color"), "#10B981"},
                                 {QStringLiteral("flow_filetype"), "subtitle"}});
}

// Takes a row out of its layout and its parent at once; it is destroyed once control is back in
// the event loop, never inside the call that removes it.
void release_row(QWidget *row)
{
    row->setParent(nullptr);
    row->deleteLater();
}

}  // namespace

HomeListWidget::HomeListWidget(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    const QString listSheet = homeliststyle::draftList();
    kit::setCustomStyleSheet(SingleDirectionScrollArea, listSheet, listSheet);
    SingleDirectionScrollArea->hide();
    widget_empty->show();
    flowlist = {default_card()};
    PushButton_3->setIcon(kit::FluentIcon::DELETE);
    CheckBox->hide();
    PushButton_2->hide();
    PushButton->hide();
    PushButton->setIcon(kit::FluentIcon::ALIGNMENT);
    connect(PushButton_3, &QPushButton::clicked, this, &HomeListWidget::on_cleardraft);
}

void HomeListWidget::init_workflow()
{
    constexpr int columns = 4;
    for (int i = 0; i < flowlist.size(); ++i) {
        auto *card = new HomeItemWidget(widget_items);
        card->add_data(flowlist.at(i));
        connect(card, &HomeItemWidget::upfile_done, this, [this](const ojson::Value &info) { add_db_item(info); });
        gridLayout->addWidget(card, i / columns, i % columns);
    }
}

void HomeListWidget::on_cleardraft()
{
    if (!showMessage(QStringLiteral("确定要清空全部草稿吗？"), QStringLiteral("提示"), QStringLiteral("确定"),
                     QStringLiteral("取消"), nullptr, false, true))
        return;
    const QList<QVariantMap> listed = recordlist;
    recordlist.clear();

    scrollAreaWidgetContents->setUpdatesEnabled(false);
    while (verticalLayout_6->count() > 0) {
        QLayoutItem *entry = verticalLayout_6->takeAt(0);
        if (!entry)
            continue;
        if (QWidget *row = entry->widget())
            release_row(row);
        delete entry;
    }
    scrollAreaWidgetContents->setUpdatesEnabled(true);
    scrollAreaWidgetContents->update();
    _show_list(false);
    _up_record_count();

    // Folders go only with their records: a table that could not be emptied still names them.
    if (!_clear_db_all())
        return;
    for (const QVariantMap &record : listed) {
        const QString draftdir = records::info::draftdir(record);
        if (QFileInfo::exists(draftdir))  // the section may have removed it with its table's others
            utool::delete_draft_dir(draftdir, records::draftitem::vid(record), _draft_table());
    }
}

void HomeListWidget::_remove_widget_item(const QString &vid, const QString &objname)
{
    namespace item = records::draftitem;
    if (!recordlist.isEmpty()) {
        QList<QVariantMap> kept;
        for (const QVariantMap &record : std::as_const(recordlist)) {
            if (!records::RecordRef(record).has(item::keys::vid) || item::vid(record) != vid)
                kept << record;
        }
        recordlist = kept;
    }

    scrollAreaWidgetContents->setUpdatesEnabled(false);
    const int count = verticalLayout_6->count();
    for (int index = 0; index < count; ++index) {
        QLayoutItem *entry = verticalLayout_6->itemAt(index);
        QWidget *widget = entry ? entry->widget() : nullptr;
        if (!widget)
            continue;
        const auto *row = qobject_cast<const RecordItem *>(widget);
        const bool sameVid = row && !row->vid.isEmpty() && row->vid == vid;
        if (sameVid || widget->objectName() == objname) {
            delete verticalLayout_6->takeAt(index);
            release_row(widget);
            break;
        }
    }
    scrollAreaWidgetContents->setUpdatesEnabled(true);
    scrollAreaWidgetContents->update();

    if (!_has_row())
        _show_list(false);
    _up_record_count();
    _mark_name_clashes();
}

void HomeListWidget::_fill_record_list(const QList<QVariantMap> &records,
                                       const std::function<RecordItem *(const QVariantMap &record)> &makeRow)
{
    recordlist = records;
    if (recordlist.isEmpty())
        return;
    _up_record_count();
    widget_empty->hide();
    scrollAreaWidgetContents->setUpdatesEnabled(false);
    for (const QVariantMap &record : std::as_const(recordlist)) {
        RecordItem *row = makeRow(record);
        row->show_age(_ages_moment());
        verticalLayout_6->addWidget(row);
    }
    verticalLayout_6->addStretch(1);
    _mark_name_clashes();
    scrollAreaWidgetContents->setUpdatesEnabled(true);
    scrollAreaWidgetContents->update();
    SingleDirectionScrollArea->show();
}

void HomeListWidget::_insert_record_row(const QVariantMap &record, RecordItem *row)
{
    recordlist.insert(0, record);
    row->show_age(_ages_moment());
    _up_record_count();
    if (!widget_empty->isHidden())
        _show_list(true);
    scrollAreaWidgetContents->setUpdatesEnabled(false);
    // The list keeps one stretch below its rows: it is added with the first row after a clear.
    if (verticalLayout_6->count() == 0)
        verticalLayout_6->addStretch(1);
    verticalLayout_6->insertWidget(0, row);
    _mark_name_clashes();
    scrollAreaWidgetContents->setUpdatesEnabled(true);
    scrollAreaWidgetContents->update();
}

void HomeListWidget::_mark_name_clashes()
{
    QHash<QString, QList<RecordItem *>> named;
    for (int index = 0; index < verticalLayout_6->count(); ++index) {
        QLayoutItem *entry = verticalLayout_6->itemAt(index);
        if (auto *row = entry ? qobject_cast<RecordItem *>(entry->widget()) : nullptr)
            named[row->shown_name()].append(row);
    }
    for (const QList<RecordItem *> &rows : std::as_const(named)) {
        if (rows.size() == 1) {
            rows.first()->set_name_mark(QString());
            continue;
        }
        // Their folders where those tell them apart (files of one name from two folders), else
        // their times (two tools' drafts of one file, typed texts).
        QSet<QString> folders;
        for (const RecordItem *row : rows)
            folders.insert(row->folder_name());
        const bool by_folder = folders.size() == rows.size() && !folders.contains(QString());
        for (RecordItem *row : rows)
            row->set_name_mark(by_folder ? row->folder_name() : row->added_text());
    }
}
const QDateTime &HomeListWidget::_ages_moment()
{
    if (!ages_at.isValid())
        ages_at = current_date_time();
    return ages_at;
}

void HomeListWidget::showEvent(QShowEvent *event)
{
    ages_at = current_date_time();
    for (RecordItem *row : scrollAreaWidgetContents->findChildren<RecordItem *>())
        row->show_age(ages_at);
    QWidget::showEvent(event);
}

void HomeListWidget::_up_record_count()
{
    StrongBodyLabel->setText(QStringLiteral("本地草稿（") + QString::number(recordlist.size()) + QStringLiteral("）"));
}

void HomeListWidget::_show_list(bool filled)
{
    SingleDirectionScrollArea->setVisible(filled);
    widget_empty->setVisible(!filled);
}

bool HomeListWidget::_has_row() const
{
    for (int index = 0; index < verticalLayout_6->count(); ++index) {
        if (QLayoutItem *entry = verticalLayout_6->itemAt(index); entry && entry->widget())
            return true;
    }
    return false;
}
