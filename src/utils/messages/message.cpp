/*
 * Shows messages either as bars that do not block or as modal boxes that wait for an answer. The
 * three toast functions go through showBar. A box is made by buildBox, adjusted by its caller and
 * then given to runBox, which runs it through the sink in force. Both kinds fall back to
 * appglobal.app_self when no window is given, and write the text to the log when that is null too.
 * While appglobal.showExiting is set, a bar takes the place of a box and the caller gets the
 * unconfirmed answer.
 */
#include "utils/messages/message.h"

#include "config/appglobal.h"
#include "config/devlog.h"

#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/messagebox.h"
#include "kit/pushbutton.h"
#include "kit/teachingtip.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QPointer>

namespace {

class ModalSink final : public MessageSink {
public:
    int exec(kit::MessageBox &box) override { return box.exec(); }
};

// A given widget wins. The result can still be null, so both callers check it before building
// anything.
QWidget *orMainWindow(QWidget *widget) { return widget ? widget : appglobal.app_self; }

kit::InfoBar *showBar(kit::InfoBarIcon icon, const QString &text, const QString &title, QWidget *parent, bool closable,
                      int duration)
{
    parent = orMainWindow(parent);
    if (!parent) {
        // Before the main window exists there is nothing to show a bar on.
        dev_log(QStringLiteral("message bar without a window: ") + text);
        return nullptr;
    }
    return kit::InfoBar::create(icon, title, text, Qt::Horizontal, closable, duration, kit::InfoBarPosition::TOP, parent);
}

// Builds the box both dialogs share; none while exiting (a bar shows the message) or without a window.
std::unique_ptr<kit::MessageBox> buildBox(const QString &message, const QString &title, const QString &yesButton,
                                          const QString &cancelButton, QWidget *window, int contentWidth)
{
    window = orMainWindow(window);
    // Tested before the window, so while exiting a missing window is left to showBar, which logs
    // the text. Toast gets no parent here: the bar appears on the main window even when the caller
    // named another.
    if (appglobal.showExiting) {
        Toast(message);
        return nullptr;
    }
    if (!window) {
        dev_log(QStringLiteral("message dialog without a window: ") + message);
        return nullptr;
    }
    auto box = std::make_unique<kit::MessageBox>(title, message, window);
    box->yesButton->setMinimumHeight(34);
    box->yesButton->setText(yesButton);
    box->cancelButton->setText(cancelButton);
    box->cancelButton->setMinimumHeight(34);
    box->buttonGroup->setMinimumWidth(380);
    box->contentLabel->setMaximumWidth(contentWidth);
    return box;
}

// The box is a child of the window: should the window go while the box runs, Qt has
// deleted the box already and only the answer "not confirmed" is left.
int runBox(std::unique_ptr<kit::MessageBox> box);

}  // namespace

MessageSink &messageSink()
{
    static ModalSink modal;
    return Seam<MessageSink>::get(modal);
}

void setMessageSink(MessageSink *sink) { Seam<MessageSink>::install(sink); }

QString dangerButtonStyle()
{
    return QStringLiteral(
        "QPushButton { background-color: #dc3545; border: 1px solid #dc3545; color: white; border-radius: 5px;"
        " font-weight: bold; }"
        "QPushButton:hover { background-color: #bb2d3b; border-color: #b02a37; }"
        "QPushButton:pressed { background-color: #b02a37; border-color: #a52834; }");
}

void Toast(const QString &text, const QString &title, QWidget *parent, bool showclose, int duration)
{
    showBar(kit::InfoBarIcon::SUCCESS, text, title, parent, showclose, duration);
}

kit::InfoBar *InfoToast(const QString &text, const QString &title, QWidget *parent, bool showclose, int duration)
{
    return showBar(kit::InfoBarIcon::WARNING, text, title, parent, showclose, duration);
}

void ErrorToast(const QString &text, const QString &title, bool isClosable, QWidget *parent, int duration)
{
    showBar(kit::InfoBarIcon::ERROR, text, title, parent, isClosable, duration);
}

bool showMessage(const QString &message, const QString &title, const QString &yesButton, const QString &cancelButton,
                 QWidget *window, bool /*escclose: read by nothing*/, bool isDelete)
{
    // No box means nothing was asked. That reads as false, just like a refusal, so false alone
    // does not prove the user declined.
    auto box = buildBox(message, title, yesButton, cancelButton, window, 460);
    if (!box)
        return false;
    if (isDelete)
        box->yesButton->setStyleSheet(dangerButtonStyle());
    return runBox(std::move(box)) != 0;
}

MessageAnswer askMessage(const QString &message, const QString &title, const QString &yesButton,
                         const QString &cancelButton, QWidget *window)
{
    auto box = buildBox(message, title, yesButton, cancelButton, window, 460);
    if (!box)
        return MessageAnswer::Dismissed;
    // The cancel button ends the dialog with a result of its own, apart from a rejection.
    kit::MessageBox *shown = box.get();
    // Removes the connections from this click to the box itself, so the one made next alone
    // decides the result. Connections to other receivers stay.
    QObject::disconnect(box->cancelButton, &QPushButton::clicked, shown, nullptr);
    // The box is also the context object, so the connection ends with it and the raw pointer is
    // not used after its deletion.
    QObject::connect(box->cancelButton, &QPushButton::clicked, shown, [shown] { shown->done(kCancelButtonResult); });
    // A window closed during the run gives 0, the value of QDialog::Rejected, so both end in the
    // default branch. kCancelButtonResult is 2 to stay apart from Rejected (0) and Accepted (1).
    switch (runBox(std::move(box))) {
    case QDialog::Accepted:
        return MessageAnswer::Yes;
    case kCancelButtonResult:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Dismissed;
    }
}

bool showMessageUntil(const QString &message, const std::function<void(QDialog &question)> &close_when)
{
    auto box = buildBox(message, QStringLiteral("提示"), QStringLiteral("确定"), QStringLiteral("取消"), nullptr, 460);
    if (!box)
        return false;
    // Called before the box runs, so its connections are in place when the loop starts. The box is
    // gone once this function returns, so close_when must not keep the reference beyond that.
    close_when(*box);
    return runBox(std::move(box)) != 0;
}

namespace {

void runPageMessage(const QString &message, const QString &title, const QString &yesButton,
                    const QString &cancelButton, QWidget *window, Qt::TextFormat format)
{
    auto box = buildBox(message, title, yesButton, cancelButton, window, 660);
    if (!box)
        return;
    box->setContentTextFormat(format);
    // A page message asks nothing: the cancel button gets its text in buildBox but is hidden, and
    // the result is dropped.
    box->cancelButton->hide();
    runBox(std::move(box));
}

}  // namespace

void pageMessage(const QString &message, const QString &title, const QString &yesButton, const QString &cancelButton,
                 QWidget *window, bool /*escclose*/)
{
    runPageMessage(message, title, yesButton, cancelButton, window, Qt::PlainText);
}

void pageRichMessage(const QString &html, const QString &title)
{
    runPageMessage(html, title, QStringLiteral("确定"), QStringLiteral("取消"), nullptr, Qt::RichText);
}

void onCopy(const QString &value, const std::optional<QString> &showmsg)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(value);
    if (showmsg && !showmsg->isEmpty())
        Toast(*showmsg);
}

void Tooltip(QWidget *target, const QString &value, QWidget *self, const QString &pos)
{
    // Only the exact text "bottom" moves the tail; "Bottom" or an empty text leaves it at the top.
    const auto tail = pos == QStringLiteral("bottom") ? kit::TeachingTipTailPosition::BOTTOM
                                                      : kit::TeachingTipTailPosition::TOP;
    kit::TeachingTip::create(target, QString(), value, {}, false, 3000, tail, self);
}

namespace {

// Takes over the box and deletes it on return, unless its parent window has done so during the
// run.
int runBox(std::unique_ptr<kit::MessageBox> box)
{
    // QPointer turns null when Qt deletes the box, which the unique_ptr cannot notice.
    const QPointer<kit::MessageBox> alive(box.get());
    const int result = messageSink().exec(*box);
    // Letting go of the pointer keeps the unique_ptr from deleting the box a second time. The
    // sink's result is ignored in this case, even if it was an acceptance.
    if (!alive) {
        (void)box.release();
        return 0;
    }
    return result;
}

}  // namespace
