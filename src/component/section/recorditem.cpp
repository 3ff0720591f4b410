/*
 * Fills and redraws one draft row from its record map. add_data stores the record in item and
 * draws the name, age, media length, state and tile; _up_record_data then lays later changes over
 * item and redraws from it, so what is shown and what is opened come from the same map. The edit
 * button and a double click both pass through open_edit_check, while a press on the name goes to
 * open_filepath. The hover tint depends on the object name that add_data sets.
 */
#include "component/section/recorditem.h"

#include "component/section/enginegate.h"
#include "component/section/flowicontile.h"
#include "component/tables/presshook.h"
#include "component/section/recorditemstyle.h"
#include "config/appglobal.h"
#include "utils/media/utoolshell.h"
#include "utils/records/draftitem.h"
#include "utils/records/flowdata.h"
#include "utils/records/info.h"
#include "utils/timeutil.h"

#include "kit/fluenticon.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOption>

namespace {

const QColor kGrey(0x66, 0x66, 0x66);
const QColor kGreyDark(0xaa, 0xaa, 0xaa);

// A typed-text draft is named by its text's first line, cut to 18 characters; ".." always follows.
QString typed_text_name(const QString &text)
{
    // Besides newline and carriage return, the set holds the Unicode line and paragraph
    // separators. The expression is static, so it is built once and not for each row.
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}]"));
    const qsizetype end = text.indexOf(lineBreak);
    // Without a line break end is -1 and the whole text is taken. "hello\nworld" gives "hello..",
    // and a text that begins with a line break gives just "..".
    return RecordItem::_short_text(end < 0 ? text : text.left(end));
}

// A record column's value as a key/value record: a map, or the JSON text of an object.
std::optional<QVariantMap> stored_object(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Text that does not parse, or parses to something other than an object, gives nullopt, and
    // the caller then stores the value as it came.
    const std::optional<ojson::Value> parsed = ojson::loads(value.toString().toUtf8());
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return parsed->toVariant().toMap();
}

}  // namespace

RecordItem::RecordItem(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    // The lambda calls open_filepath when the press happens, so a derived row's override is
    // reached even though the connection is made in this constructor. The delete button below
    // works the same way with on_delete.
    route_mouse_press(BodyLabel, [this](QMouseEvent *event) { open_filepath(event); });
    BodyLabel_5->hide();
    BodyLabel_4->setText(QString());
    TransparentToolButton->setIcon(kit::FluentIcon::DELETE.colored(kGrey, kGreyDark));
    connect(TransparentToolButton, &QToolButton::clicked, this, [this] { on_delete(); });
    PushButton->setIcon(kit::FluentIcon::PENCIL_INK);
    connect(PushButton, &QPushButton::clicked, this, &RecordItem::open_edit_check);
}

void RecordItem::add_data(const QVariantMap &record)
{
    namespace info = records::info;
    // item and vid come first, because the calls below read item and the object name is built from
    // vid.
    item = record;
    vid = records::draftitem::vid(item);
    _show_name_and_age();
    // A length of 0 is one that could not be read (a dubbing draft of a subtitle file, as earlier
    // versions stored it with "00:00"): nothing is listed.
    const QString duration = info::strtime(item);
    // Only a record that has the duration key can count as unread. The negated comparison puts 0
    // and negative lengths in the same case.
    const bool unread = item.contains(info::keys::duration) && !(info::duration(item) > 0);
    if (!duration.isEmpty() && !unread)
        BodyLabel_4->setText(duration);
    _up_status(records::draftitem::done(item) ? 1 : 0);
    _set_icon_bg(records::text(item, records::flowdata::keys::flow_color), records::flowdata::flow_icon(item));
    // The hover style sheet selects the row by this name, so objname and objectName must stay
    // equal. A vid of "7f3a" gives "RecordItem_7f3a".
    objname = QStringLiteral("RecordItem_") + vid;
    setObjectName(objname);
}

QString RecordItem::_short_text(const QString &text)
{
    // Counts whole code points, not UTF-16 units, so a character stored as a surrogate pair is
    // never cut in half. Twenty characters become the first 18 and "..", while "abc" becomes
    // "abc..".
    const QList<uint> points = text.toUcs4();
    const qsizetype kept = qMin<qsizetype>(points.size(), 18);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), kept) + QStringLiteral("..");
}

void RecordItem::_up_record_data(const QString &changed_vid, const QString &name, const QVariant &value)
{
    // The bus reaches each connected row, so a row must pick out its own draft. The test for empty
    // keeps a change without a vid from matching a row that has not been filled yet, whose vid is
    // empty too.
    if (changed_vid.isEmpty() || changed_vid != vid)
        return;
    // Neither the name nor the age depends on the state, so only the icon and its label are
    // redrawn.
    if (name == records::draftitem::keys::status) {
        _up_status(value.toLongLong());
        return;
    }
    // A new info record is laid over the draft, as a read of the table lays it.
    const std::optional<QVariantMap> info = stored_object(value);
    // Merging keeps the keys that the new info lacks. An info value that is no object takes the
    // other branch and is stored whole under its column name.
    if (name == QLatin1String("info") && info) {
        for (auto it = info->begin(); it != info->end(); ++it)
            item.insert(it.key(), it.value());
    } else {
        item.insert(name, value);
    }
    _show_name_and_age();
}

QString RecordItem::shown_name() const
{
    namespace info = records::info;
    const QString name = info::base_name(item);
    // The fallback name also runs through typed_text_name, so it would be shown with ".." after
    // it.
    return name.isEmpty() ? typed_text_name(records::text(item, info::keys::inputtext, QStringLiteral("未命名"))) : name;
}

QString RecordItem::folder_name() const
{
    // Takes the last folder only: "/a/b/clip.mp4" gives "b".
    const QString path = records::info::file_path(item);
    return path.isEmpty() ? QString() : QFileInfo(path).dir().dirName();
}

QString RecordItem::added_text() const
{
    // Shown in local time and without a year, so drafts made at the same minute of the same day in
    // different years read alike.
    return QDateTime::fromSecsSinceEpoch(records::draftitem::add_time(item)).toString(QStringLiteral("MM-dd HH:mm"));
}

void RecordItem::set_name_mark(const QString &mark)
{
    if (mark == m_name_mark)
        return;
    m_name_mark = mark;
    _show_name_and_age();
}

void RecordItem::_show_name_and_age()
{
    namespace info = records::info;
    QString name = shown_name();
    // The same test by which shown_name chooses between file and typed text, so the tooltip,
    // underline and cursor agree with the name shown.
    const bool typed = info::base_name(item).isEmpty();
    const QString path = info::file_path(item);
    // The mark goes on this local copy only, so shown_name stays comparable between rows. The name
    // "intro" with the mark "b" shows as "intro（b）".
    if (!m_name_mark.isEmpty())
        name += QStringLiteral("（") + m_name_mark + QStringLiteral("）");
    BodyLabel->setToolTip(typed ? QString() : path);
    // Typed text has no file to reveal, so the name does not look like a link.
    QFont font = BodyLabel->font();
    font.setUnderline(!typed);
    BodyLabel->setFont(font);
    if (typed)
        BodyLabel->unsetCursor();
    else
        BodyLabel->setCursor(Qt::PointingHandCursor);
    BodyLabel->setText(name);
    // Uses the stored moment and not a fresh clock reading, so a row redrawn after a change still
    // agrees with the rows around it.
    BodyLabel_3->setText(utool::format_relative_time(records::draftitem::add_time(item), 2, age_moment));
}

void RecordItem::show_age(const QDateTime &now)
{
    age_moment = now;
    BodyLabel_3->setText(utool::format_relative_time(records::draftitem::add_time(item), 2, age_moment));
}

void RecordItem::_up_status(qint64 status)
{
    // Any status other than 0 counts as done.
    const bool done = status != 0;
    const QColor color = done ? QColor(appglobal.color) : kGrey;
    IconWidget->setIcon((done ? kit::FluentIcon::COMPLETED : kit::FluentIcon::INFO).colored(color, color));
    BodyLabel_2->setText(done ? QStringLiteral("已完成") : QStringLiteral("未完成"));
    BodyLabel_2->setTextColor(color, color);
}

void RecordItem::_set_icon_bg(const QString &color, const QString &icon)
{
    set_flow_icon_tile(ToolButton, color, icon);
}

void RecordItem::open_edit_check()
{
    // The edit button and the double click share this check. When it returns false, the draft is
    // not opened.
    if (engine_ready_for(item))
        open_edit();
}

void RecordItem::open_filepath(QMouseEvent *)
{
    utool::reveal_in_explorer(records::info::file_path(item));
}

void RecordItem::paintEvent(QPaintEvent *event)
{
    // A plain QWidget paints no style-sheet background of its own; the hover tint needs it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void RecordItem::enterEvent(QEnterEvent *event)
{
    setStyleSheet(recorditemstyle::hovered(objname));
    QWidget::enterEvent(event);
}

void RecordItem::leaveEvent(QEvent *event)
{
    setStyleSheet(recorditemstyle::resting(objname));
    QWidget::leaveEvent(event);
}

void RecordItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        open_edit_check();
    QWidget::mouseDoubleClickEvent(event);
}
