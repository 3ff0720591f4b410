#pragma once

#include "platform/seam.h"

#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace kit {
class InfoBar;
class MessageBox;
}

// What the message helpers hand over to be run modally. Tests install their own sink to read
// the built dialog and answer it without a nested event loop.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Runs the dialog and gives its result (non-zero: accepted).
    virtual int exec(kit::MessageBox &box) = 0;
};

// The sink in force; the default runs the dialog's own modal loop.
MessageSink &messageSink();
// Replaces the sink (nullptr restores the default). Not owned.
void setMessageSink(MessageSink *sink);
// Installs a sink for a scope and puts the previous one back.
using ScopedMessageSink = ScopedSeam<MessageSink>;

void Toast(const QString &text, const QString &title = QString(), QWidget *parent = nullptr, bool showclose = true,
           int duration = 3000);
// The bar shown (it deletes itself when closed or after `duration`), or none without a window.
kit::InfoBar *InfoToast(const QString &text, const QString &title = QString(), QWidget *parent = nullptr,
                        bool showclose = true, int duration = 3000);
// The closable flag comes third and the parent fourth, unlike Toast and InfoToast.
void ErrorToast(const QString &text, const QString &title = QString(), bool isClosable = true, QWidget *parent = nullptr,
                int duration = 3000);

bool showMessage(const QString &message, const QString &title = QStringLiteral("提示"),
                 const QString &yesButton = QStringLiteral("确定"), const QString &cancelButton = QStringLiteral("取消"),
                 QWidget *window = nullptr, bool escclose = false, bool isDelete = false);
// A question whose cancel button means something of its own: Esc, the close button or a closed
// window is no answer, not the cancel button's.
enum class MessageAnswer { Yes, No, Dismissed };
// The result its dialog run ends with when the cancel button is pressed (a MessageSink that
// stands in for the user gives it to press that button).
inline constexpr int kCancelButtonResult = 2;
MessageAnswer askMessage(const QString &message, const QString &title, const QString &yesButton,
                         const QString &cancelButton, QWidget *window = nullptr);
// showMessage's question about something that can settle itself while the question is open (a job
// that ends on its own while its stop is asked): `close_when` is handed the open question and
// connects what makes it pointless to the question's reject(). Closed that way, it is not confirmed.
bool showMessageUntil(const QString &message, const std::function<void(QDialog &question)> &close_when);
void pageMessage(const QString &message, const QString &title = QStringLiteral("提示"),
                 const QString &yesButton = QStringLiteral("确定"), const QString &cancelButton = QStringLiteral("取消"),
                 QWidget *window = nullptr, bool escclose = false);
// Every message above shows its text as written (outside text included); this one is for the
// program's own formatted texts only, shown as rich text.
void pageRichMessage(const QString &html, const QString &title = QStringLiteral("提示"));

// Copies `value` to the clipboard as plain text, then shows `showmsg` in a success bar when
// it is not empty.
void onCopy(const QString &value, const std::optional<QString> &showmsg = std::nullopt);

// A tip without heading, icon or close button pointing at `target` for 3 s; its tail at the
// top, or at the bottom when `pos` is "bottom".
void Tooltip(QWidget *target, const QString &value, QWidget *self, const QString &pos = QStringLiteral("top"));

// Style sheet of the confirm button of a destructive confirmation.
QString dangerButtonStyle();
