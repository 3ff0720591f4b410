#pragma once

#include "ui_recorditem_ui.h"

#include <QDateTime>
#include <QVariantMap>
#include <QWidget>

class QMouseEvent;

// One row of a section home page's draft list: the tool's tile, the draft's name, media length,
// age and state, and the edit and delete buttons. Each section derives its own row, which connects
// _up_record_data to its bus and implements on_delete and open_edit.
class RecordItem : public QWidget, protected Ui_RecordItemForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordItem)
public:
    explicit RecordItem(QWidget *parent = nullptr);

    // Fills the row from the draft record; called once, before the row goes into the list.
    void add_data(const QVariantMap &item);
    // A field the home page stored for some draft: only this row's draft is taken, and its name,
    // state and age show the change.
    void _up_record_data(const QString &vid, const QString &name, const QVariant &value);
    void _up_status(qint64 status);
    // The age is told from `now`, the moment its list was shown, so that all rows agree.
    void show_age(const QDateTime &now);
    void _set_icon_bg(const QString &color = QString(), const QString &icon = QString());
    // Opens the draft, offering the engine download first when its tool needs the engine.
    void open_edit_check();

    // A press on the name, any button: reveals the draft's source file.
    virtual void open_filepath(QMouseEvent *e = nullptr);
    // The section's row asks, emits its bus's delete_item(vid, objectName) and removes the folder.
    virtual void on_delete() {}
    // The section's row emits its bus's opentoedit with item.
    virtual void open_edit(QMouseEvent *e = nullptr) { Q_UNUSED(e) }

    // The draft's name as the list shows it, without what tells it from a namesake.
    QString shown_name() const;
    // The name's folder (of the draft's file; empty for typed text) and the draft's time
    // ("MM-dd HH:mm"), what tells namesakes apart.
    QString folder_name() const;
    QString added_text() const;
    // Another draft of the list has the same name: the row shows `mark` after it (a folder or a
    // time, which the list chooses); empty shows the name alone.
    void set_name_mark(const QString &mark);

    // A typed text as a draft's short name: its first 18 characters, then "..", always.
    static QString _short_text(const QString &text);

    QVariantMap item;  // the current record: later field changes are written into it
    QString vid;       // empty until add_data
    QString objname;   // "RecordItem_" + vid
    QDateTime age_moment;  // invalid until the list gives one: the clock's now

protected:
    QString m_name_mark;
    // The name (file, or typed text) and the age, from item.
    void _show_name_and_age();
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
