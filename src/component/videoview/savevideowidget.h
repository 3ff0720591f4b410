#pragma once

#include "ui_savevideo_ui.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

class VideoExportWorker;

namespace savevideo {

// One entry of a choice list: its text and the value the worker gets.
struct Choice {
    QString title;
    int id;
};

// The export dialog's content: where and how to write the video, the export run with its
// progress, stop and result. It owns its worker for its whole life and stops and waits for it
// when it goes. The dialog reaches into the form, so the form is a public base.
class uiWidget final : public QWidget, public Ui_SaveVideoForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(uiWidget)

public:
    uiWidget(QWidget *parent, const QVariantMap &videoinfo);
    ~uiWidget() override;

    QVariantMap item;
    const QList<Choice> videoZhiliang{{QStringLiteral("标准"), 23},
                                      {QStringLiteral("极佳质量(体积较大)"), 18},
                                      {QStringLiteral("极速(有损画质)"), 26}};
    const QList<Choice> videoBatch{{QStringLiteral("标准"), 100},
                                   {QStringLiteral("高效(导出时占用更大CPU/内存)"), 150},
                                   {QStringLiteral("低速(导出时占用更小CPU/内存)"), 50},
                                   {QStringLiteral("慢速(导出时占用极小CPU/内存)"), 20}};
    std::unique_ptr<VideoExportWorker> export_worker;
    std::optional<QString> outpath;

    // Hooks, connected in the constructor.
    void on_ToolButton();
    void on_PrimaryPushButton();
    void on_PrimaryPushButton_2();
    void on_close();
    void _on_export_progress(int prog);
    void _on_export_finished(bool success, const QString &result);
    void _on_stop_finished();

    // Keeps the folder and, for this draft, the title in the settings, so the dialog opens with
    // them again; nothing once an export has finished in this dialog.
    void remember_choices() const;

    // True from the start of an export until the worker has reported its end or its stop.
    bool is_exporting() const { return m_exporting; }

    // The file for `title` in `folder`: "<title>.<ext>", else the first free "<title>(n).<ext>"; a
    // title is one file-name component, so its separators become "_".
    static QString output_path_for(const QString &folder, const QString &title, const QString &ext);

signals:
    void click_close();
    // The export run has ended; `success` when the video was written.
    void export_finished(bool success);

private:
    void _set_ready_view();
    // After a finished export, a new folder or title makes the dialog ready for another.
    void _on_target_changed();
    bool m_exporting = false;
};

}  // namespace savevideo
