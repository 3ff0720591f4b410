#pragma once

#include "utils/clock.h"
#include "utils/messages/colordialog.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/message.h"

#include <QList>
#include <QStringList>

// Stand-ins for the modal and outside seams: each answers with what the test set and keeps
// what it was asked. Install one with the seam's scoped installer.
namespace seamfakes {

// A clock that stands still until the test moves it.
class FixedClock final : public Clock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point at) : at(at) {}
    // Seconds since the Unix epoch, to the microsecond.
    explicit FixedClock(double unixSeconds);
    std::chrono::system_clock::time_point now() const override { return at; }
    std::chrono::system_clock::time_point at;
};

// One call of a file or colour chooser: which one, its caption and start folder (or colour).
struct Asked {
    QString kind;  // "open", "openMany", "save", "folder", "color"
    QString caption;
    QString start;
    QString filter;
};

class AnsweringFileDialogs final : public FileDialogs {
public:
    QString getOpenFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter) override;
    QStringList getOpenFileNames(QWidget *, const QString &caption, const QString &dir,
                                 const QString &filter) override;
    QString getSaveFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter) override;
    QString getExistingDirectory(QWidget *, const QString &caption, const QString &dir,
                                 QFileDialog::Options) override;

    QStringList answer;  // the chosen paths; empty: cancelled
    QList<Asked> asked;
};

class AnsweringColorDialog final : public ColorDialog {
public:
    QColor getColor(const QColor &initial, QWidget *, const QString &title,
                    QColorDialog::ColorDialogOptions options) override;

    QColor answer;  // invalid: cancelled
    QList<Asked> asked;
    QColorDialog::ColorDialogOptions lastOptions;
};

// Answers every confirmation with `answer` and keeps what the last one showed (its message as
// the label renders it, and the labels' formats) and how many ran.
class AnsweringMessageSink final : public MessageSink {
public:
    explicit AnsweringMessageSink(int answer = 1) : answer(answer) {}
    int exec(kit::MessageBox &box) override;

    int answer;
    int runs = 0;
    QString title, content, yes, cancel;
    bool danger = false;  // the confirm button had the destructive style
    Qt::TextFormat format = Qt::AutoText, titleFormat = Qt::AutoText;
    QWidget *parent = nullptr;
};

}  // namespace seamfakes
