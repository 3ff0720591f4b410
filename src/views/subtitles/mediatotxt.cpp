/*
 * Puts a text view on the shared media page and asks about unsaved text between the busy check and
 * the signal that goes home.
 */
#include "views/subtitles/mediatotxt.h"

#include "bus/subtitlesbus.h"
#include "utils/messages/message.h"
#include "views/subtitles/mediatxtview.h"

#include <QPlainTextEdit>

MediaToTxt::MediaToTxt(QWidget *parent, const QVariantMap &item_) : MediaFlowPage(parent, item_)
{
    setObjectName(QStringLiteral("MediaToTxt"));
    _MediaTxtView = new MediaTxtView(this, item);
    _set_view(_MediaTxtView);
}

void MediaToTxt::on_backhome()
{
    if (_refuse_leaving_while_busy())
        return;
    // The order matters: the question appears only when the text differs from the saved one, and
    // saving runs only after a yes. Declining goes home without the edits.
    if (_MediaTxtView->text_editor()->toPlainText() != _MediaTxtView->saved_text() &&
        showMessage(QStringLiteral("内容还未保存，是否保存？"), QStringLiteral("提示"), QStringLiteral("保存"),
                    QStringLiteral("不保存")) &&
        !_MediaTxtView->_save_text())
        return;
    emit subtitlesBus.opentohome();
}
