#pragma once

#include "ui_headerback_ui.h"

#include <QVariantMap>
#include <QWidget>

class QMouseEvent;
class SimpleMediaPlayBar;

// The header of every workflow page: back button, the tool's title and the draft's source file as
// a link that reveals it in the file manager. A page appends its editor to vLayoutHeader under the
// card and may append widgets to horizontalLayout_4, behind the spacer at the card's right end.
class HeaderBack : public QWidget, protected Ui_HeaderBackForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeaderBack)
public:
    // `item` is the draft record; only its file_path and flow_title are read, and it is not kept.
    explicit HeaderBack(QWidget *parent = nullptr, const QVariantMap &item = {});

    // Reads the draft `vid` from the section's table and schedules loading it into the editor;
    // false once the page has shown why it cannot open (the section then discards it). Every
    // workflow page overrides it: the header alone opens nothing.
    virtual bool init_iteminfo(const QString &vid)
    {
        Q_UNUSED(vid)
        return false;
    }
    // The back button's hook: whether the page leaves is the page's decision.
    virtual void on_backhome() {}
    // Reveals the shown file; an empty label or a path that no longer exists does nothing.
    virtual void on_filedir(QMouseEvent *e = nullptr);

    QString audio_path;                    // the audio a page plays in its card; empty: none
    SimpleMediaPlayBar *audiobar = nullptr;  // the page's play bar once it has made one
};
