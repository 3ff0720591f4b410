#pragma once

#include "ui_updata_ui.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <optional>

// The new-project dialog's file drop zone: a click on the dashed box opens a file chooser, or
// files are dropped on it. Of what it gets it takes the first file with an accepted extension,
// shows its loading panel and hands the file's absolute path on in Filefinished. The dialog
// replaces the loading text, so the form is a public base.
class updataWidget final : public QWidget, public Ui_updataWidgetForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(updataWidget)
public:
    explicit updataWidget(QWidget *parent = nullptr);

    // Extensions with or without the dot, any case; blanks around them and empty entries are
    // dropped. The chooser offers them as one entry, and "所有文件 (*.*)" after it when asked.
    void _set_file_types(const QStringList &exts, bool add_all_files = false);
    void set_title(const QString &value);
    // Sets the requirement text and shows it.
    void set_desc(const QString &value);

    void showLoading();
    void hideLoading();

    // The paths, in order, whose last extension (lower case) is accepted; existence is not looked at.
    QStringList _filter_paths(const QStringList &paths) const;
    static QStringList _urls_to_local_files(const QList<QUrl> &urls);
    // Takes the first path: loading panel, check, Filefinished. A file that is gone or cannot be
    // read puts the zone back to waiting with a message.
    void upfile_done(const QStringList &paths);
    // The absolute, cleaned path in the platform's form, remembered as the last folder; nothing
    // (with the message shown) when it is not a readable regular file.
    std::optional<QString> copy_and_rename_file(const QString &src_path);

    void _open_file_dialog();
    // Nothing when the user cancels.
    std::optional<QString> _open_directory_dialog(const QString &last_path = QString());
    // One or more of: U+4E00..U+9FA5, ASCII letters and digits, "_", "-".
    static bool is_valid_filename(const QString &name);
    void _set_hover(bool on);

    QStringList accept_exts;  // lower case with the dot, no repeats
    QString filters;

signals:
    void Filefinished(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
