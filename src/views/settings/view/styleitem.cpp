/*
 * Turns one preset row into a read-only card. The row's content is JSON text, which add_data
 * parses and checks completely before it changes a field or widget. The row it keeps then supplies
 * the id and title for on_delete, which only asks and emits a signal.
 */
#include "views/settings/view/styleitem.h"

#include "kit/fluenticon.h"
#include "utils/messages/message.h"
#include "utils/records/expstylejson.h"
#include "utils/records/listrow.h"
#include "utils/timeutil.h"
#include "views/settings/view/styleitemstyle.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace row = records::listrow;
namespace style = records::expstylejson;

StyleItem::StyleItem(QWidget *parent) : kit::CardWidget(parent)
{
    setupUi(this);
    // The swatches stay white until add_data gives them the preset's colours.
    for (QPushButton *swatch : {pushButton, pushButton_4, pushButton_2})
        swatch->setStyleSheet(styleitemstyle::swatch(QStringLiteral("rgb(255, 255, 255)")));
    setContentsMargins(9, 0, 9, 0);
    TransparentToolButton_3->setIcon(kit::FluentIcon::DELETE);
    connect(TransparentToolButton_3, &QToolButton::clicked, this, &StyleItem::on_delete);
}

bool StyleItem::add_data(const QVariantMap &preset)
{
    if (!preset.contains(row::keys::content) || !preset.contains(row::keys::add_time))
        return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(row::content(preset).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QVariantMap styleRecord = doc.object().toVariantMap();
    // Checks only that the keys are present, not the type or range of their values.
    for (const QString &key : {style::keys::font_name, style::keys::font_size, style::keys::color_hex,
                               style::keys::bg_color_hex, style::keys::outline_color_hex, style::keys::margin_v})
        if (!styleRecord.contains(key))
            return false;

    item = preset;
    title = row::title(item);
    StrongBodyLabel->setText(title);
    ComboBox_15->setText(style::font_name(styleRecord));
    CaptionLabel->setText(utool::format_local_datetime(row::add_time(item)));
    pushButton->setStyleSheet(styleitemstyle::swatch(style::color_hex(styleRecord)));
    pushButton_4->setStyleSheet(styleitemstyle::swatch(style::bg_color_hex(styleRecord)));
    pushButton_2->setStyleSheet(styleitemstyle::swatch(style::outline_color_hex(styleRecord)));
    // Clamps while the value is still 64-bit, so the narrowing to int can't wrap: 0 is shown as 1
    // and 20000 as 9999.
    CompactSpinBox_2->setValue(static_cast<int>(std::clamp<qint64>(style::font_size(styleRecord), 1, 9999)));
    CompactSpinBox_3->setValue(static_cast<int>(std::clamp<qint64>(style::margin_v(styleRecord), 1, 9999)));
    // The name is built from the row id, such as "StyleItem_12" for id 12, and goes out with
    // delete_bus so that the receiver can find this card.
    setObjectName(QStringLiteral("StyleItem_") + QString::number(row::id(item)));
    return true;
}

void StyleItem::on_delete()
{
    // The card neither removes itself nor touches the database; without a confirmation nothing is
    // emitted.
    if (showMessage(title, QStringLiteral("确认删除"), QStringLiteral("删除"), QStringLiteral("取消"), nullptr, false, true))
        emit delete_bus(static_cast<int>(row::id(item)), objectName());
}
