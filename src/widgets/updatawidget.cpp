#include "widgets/updatawidget.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/media/folders.h"
#include "utils/messages/message.h"
#include "utils/messages/filedialogs.h"
#include "widgets/updatawidgetstyle.h"

#include "kit/fluenticon.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>

updataWidget::updataWidget(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    IconWidget->setIcon(kit::FluentIcon::FOLDER_ADD.colored(QColor(0x66, 0x66, 0x66), QColor(0xf8, 0xf8, 0xf8)));
    widget_load->hide();
    CaptionLabel->hide();
    qiwdget_biankuang->setAcceptDrops(true);
    qiwdget_biankuang->installEventFilter(this);
    qiwdget_biankuang->setCursor(Qt::PointingHandCursor);
    qiwdget_biankuang->setStyleSheet(updatawidgetstyle::normal());
    BodyLabel->setWordWrap(true);
    setObjectName(QStringLiteral("update"));
}

void updataWidget::_set_file_types(const QStringList &exts, bool add_all_files)
{
    accept_exts.clear();
    for (const QString &entry : exts) {
        QString ext = entry.trimmed().toLower();
        if (ext.isEmpty())
            continue;
        if (!ext.startsWith(QLatin1Char('.')))
            ext.prepend(QLatin1Char('.'));
        if (!accept_exts.contains(ext))
            accept_exts.append(ext);
    }
    QStringList patterns;
    for (const QString &ext : accept_exts)
        patterns << QLatin1Char('*') + ext;
    QStringList entries{QStringLiteral("选择文件 (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
    if (add_all_files)
        entries << QStringLiteral("所有文件 (*.*)");
    filters = entries.join(QStringLiteral(";;"));
}

void updataWidget::set_title(const QString &value) { BodyLabel->setText(value); }

void updataWidget::set_desc(const QString &value)
{
    CaptionLabel->setText(value);
    CaptionLabel->show();
}

void updataWidget::showLoading()
{
    qiwdget_biankuang->hide();
    widget_load->show();
}

void updataWidget::hideLoading()
{
    widget_load->hide();
    qiwdget_biankuang->show();
}

QStringList updataWidget::_filter_paths(const QStringList &paths) const
{
    QStringList kept;
    for (const QString &path : paths) {
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // A dot that opens or ends the name starts no extension.
        if (dot <= 0 || dot == name.size() - 1)
            continue;
        if (accept_exts.contains(name.mid(dot).toLower()))
            kept << path;
    }
    return kept;
}

QStringList updataWidget::_urls_to_local_files(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

void updataWidget::upfile_done(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    dev_log(QStringLiteral("上传的文件paths") + paths.join(QStringLiteral(", ")));
    showLoading();
    const std::optional<QString> path = copy_and_rename_file(paths.first());
    if (!path) {
        hideLoading();
        return;
    }
    emit Filefinished({*path});
}

std::optional<QString> updataWidget::copy_and_rename_file(const QString &src_path)
{
    const QFileInfo info(src_path);
    if (!info.isFile()) {
        ErrorToast(QStringLiteral("文件不存在: ") + src_path);
        return std::nullopt;
    }
    QFile file(src_path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorToast(QStringLiteral("文件无法读取: ") + src_path);
        return std::nullopt;
    }
    const QString absolute = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
    utool::up_last_path(absolute);
    return absolute;
}

void updataWidget::_open_file_dialog()
{
    const QString chosen =
        fileDialogs().getOpenFileName(this, QStringLiteral("选择文件"), appglobal.last_path.value_or(QString()), filters);
    const QStringList kept = _filter_paths({chosen});
    if (!kept.isEmpty())
        upfile_done(kept);
}

std::optional<QString> updataWidget::_open_directory_dialog(const QString &last_path)
{
    const QString start = last_path.isEmpty() ? appglobal.last_path.value_or(QString()) : last_path;
    const QString folder = fileDialogs().getExistingDirectory(this, QStringLiteral("选择文件夹"), start,
                                                              QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool updataWidget::is_valid_filename(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[\\x{4e00}-\\x{9fa5}a-zA-Z0-9_-]+\\z"));
    return pattern.match(name).hasMatch();
}

void updataWidget::_set_hover(bool on)
{
    qiwdget_biankuang->setStyleSheet(on ? updatawidgetstyle::hover() : updatawidgetstyle::normal());
}

bool updataWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != qiwdget_biankuang)
        return QWidget::eventFilter(watched, event);
    const auto acceptable = [this](QDropEvent *drop) {
        return !_filter_paths(_urls_to_local_files(drop->mimeData()->urls())).isEmpty();
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return QWidget::eventFilter(watched, event);
        _open_file_dialog();
        return true;
    case QEvent::Enter:
        _set_hover(true);
        return true;
    case QEvent::Leave:
    case QEvent::DragLeave:
        _set_hover(false);
        return true;
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (acceptable(drag)) {
            drag->acceptProposedAction();
            _set_hover(true);
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (acceptable(drag))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        _set_hover(false);
        const QStringList files = _filter_paths(_urls_to_local_files(drop->mimeData()->urls()));
        if (files.isEmpty()) {
            drop->ignore();
            return true;
        }
        upfile_done(files);
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
