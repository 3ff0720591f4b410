/*
 * Replaces the clock, the file and colour dialogs and the message box with fakes that open no
 * window. The dialogs append what they were asked to a list and return the answer held in the
 * object, so a test sets the answer before the code under test runs and checks the list
 * afterwards. The message sink instead overwrites its fields on each run, so they describe the
 * latest box, while the run count adds up.
 */
#include "support/seamfakes.h"

#include "kit/label.h"
#include "kit/messagebox.h"
#include "kit/pushbutton.h"

#include <QTextDocument>

#include <cmath>

namespace seamfakes {

// Rounds to whole microseconds, so 1.5 becomes 1500000. Plain truncation could lose one where the
// product lands just below a whole number.
FixedClock::FixedClock(double unixSeconds)
    : at(std::chrono::system_clock::time_point(std::chrono::microseconds(std::llround(unixSeconds * 1e6))))
{
}

QString AnsweringFileDialogs::getOpenFileName(QWidget *, const QString &caption, const QString &dir,
                                              const QString &filter)
{
    asked.append({QStringLiteral("open"), caption, dir, filter});
    // With no answer set, value(0) gives an empty string, which is what a cancelled dialog
    // returns.
    return answer.value(0);
}

QStringList AnsweringFileDialogs::getOpenFileNames(QWidget *, const QString &caption, const QString &dir,
                                                   const QString &filter)
{
    asked.append({QStringLiteral("openMany"), caption, dir, filter});
    return answer;
}

QString AnsweringFileDialogs::getSaveFileName(QWidget *, const QString &caption, const QString &dir,
                                              const QString &filter)
{
    asked.append({QStringLiteral("save"), caption, dir, filter});
    return answer.value(0);
}

QString AnsweringFileDialogs::getExistingDirectory(QWidget *, const QString &caption, const QString &dir,
                                                   QFileDialog::Options)
{
    // A folder dialog has no filter; the empty fourth text keeps the entry in the same shape as
    // the others.
    asked.append({QStringLiteral("folder"), caption, dir, QString()});
    return answer.value(0);
}

QColor AnsweringColorDialog::getColor(const QColor &initial, QWidget *, const QString &title,
                                      QColorDialog::ColorDialogOptions options)
{
    // HexArgb keeps the alpha part: opaque red is recorded as "#ffff0000".
    asked.append({QStringLiteral("color"), title, initial.name(QColor::HexArgb), QString()});
    lastOptions = options;
    return answer;
}

int AnsweringMessageSink::exec(kit::MessageBox &box)
{
    ++runs;
    title = box.titleLabel->text();
    // What the label shows: its text as written, unless it renders rich text.
    format = box.contentLabel->textFormat();
    const QString text = box.contentLabel->text();
    // An AutoText label decides by mightBeRichText whether to render markup, so the same test is
    // used here. Rich text goes through a document, which leaves the words a user would read
    // without their markup.
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument shown;
        shown.setHtml(text);
        content = shown.toPlainText();
    } else {
        content = text;
    }
    titleFormat = box.titleLabel->textFormat();
    yes = box.yesButton->text();
    cancel = box.cancelButton->text();
    // The danger look is recognised by its exact style sheet, so a button with further styling of
    // its own would not count.
    danger = box.yesButton->styleSheet() == dangerButtonStyle();
    parent = box.parentWidget();
    return answer;
}

}  // namespace seamfakes
