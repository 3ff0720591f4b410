#include "views/mores/view/downvideo.h"

#include "utils/media/childprocess.h"
#include "utils/media/downloadfailure.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString kBadAddress = QStringLiteral("错误：请输入有效的视频地址！\n");

// Only a web address is handed on: other schemes would let yt-dlp read local files or run
// its extractors on something that is not a video page.
bool isWebAddress(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

}  // namespace

DownvideoView::DownvideoView(QWidget *parent)
    : QWidget(parent),
      process(nullptr),
      m_stdoutDecoder(QStringDecoder::Utf8),
      m_stderrDecoder(QStringDecoder::Utf8)
{
    setupUi(this);
    setObjectName(QStringLiteral("DownvideoView"));
    ytdlp_path = settingText(settingkeys::ytdlp_path);
    LineEdit_5->setText(default_download_dir());
    process = new QProcess(this);
    connect(process, &QProcess::readyReadStandardOutput, this, &DownvideoView::handle_stdout);
    connect(process, &QProcess::readyReadStandardError, this, &DownvideoView::handle_stderr);
    connect(process, &QProcess::finished, this, &DownvideoView::handle_finished);
    connect(process, &QProcess::errorOccurred, this, &DownvideoView::handle_start_error);
    connect(PrimaryPushButton, &QPushButton::clicked, this, &DownvideoView::on_PrimaryPushButton);
    connect(PushButton_2, &QPushButton::clicked, this, &DownvideoView::on_PushButton_2);
}

DownvideoView::~DownvideoView()
{
    // The process object outlives this part of the page: it must not report into it.
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        utool::end_registered(*process);
        process->waitForFinished(3000);
    }
}

QString DownvideoView::default_download_dir()
{
    const QString stored = settingText(settingkeys::downvideo_dir).trimmed();
    if (!stored.isEmpty())
        return stored;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::homePath() : downloads;
}

QStringList DownvideoView::download_arguments(const QString &folder, const QString &address)
{
    return {QStringLiteral("--ignore-config"), QStringLiteral("-P"),         folder,
            QStringLiteral("--write-subs"),    QStringLiteral("--write-auto-subs"),
            QStringLiteral("--sub-langs"),     QStringLiteral("en"),         QStringLiteral("--convert-subs"),
            QStringLiteral("srt"),             QStringLiteral("--"),         address};
}

void DownvideoView::on_PrimaryPushButton()
{
    const QString address = LineEdit_4->text().trimmed();
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')) || !isWebAddress(address)) {
        PlainTextEdit->setPlainText(kBadAddress);
        return;
    }
    ytdlp_path = settingText(settingkeys::ytdlp_path);
    // A bare name would be looked up on the search path; only the configured file may run.
    if (!QFileInfo(ytdlp_path).isAbsolute() || !QFileInfo::exists(ytdlp_path)) {
        PlainTextEdit->setPlainText(QStringLiteral("错误：找不到 yt-dlp.exe，路径: ") + ytdlp_path +
                                    QStringLiteral("\n"));
        return;
    }
    PlainTextEdit->clear();
    PlainTextEdit->appendPlainText(QStringLiteral("正在准备下载，目标地址: ") + address + QStringLiteral("\n"));
    PrimaryPushButton->setEnabled(false);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("NO_PROXY"));
    env.remove(QStringLiteral("no_proxy"));
    process->setProcessEnvironment(env);

    QString folder = LineEdit_5->text().trimmed();
    if (folder.isEmpty())
        folder = default_download_dir();
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());

    m_stdoutDecoder = QStringDecoder(QStringDecoder::Utf8);
    m_stderrDecoder = QStringDecoder(QStringDecoder::Utf8);
    m_output.clear();
    m_stopped = false;
    // In the job object like every child: its own group (yt-dlp's ffmpeg included) ends with it
    // and with the program. A failed start is reported through errorOccurred.
    QString error;
    utool::start_registered(*process, ytdlp_path, download_arguments(folder, address), &error);
}

void DownvideoView::handle_start_error(QProcess::ProcessError error)
{
    // A process that never started sends no finished(): end the attempt here.
    if (error != QProcess::FailedToStart)
        return;
    PlainTextEdit->appendPlainText(QStringLiteral("\n[下载结束] 无法启动 yt-dlp: ") + process->errorString());
    PrimaryPushButton->setEnabled(true);
}

void DownvideoView::append_output(QStringDecoder &decoder, const QByteArray &bytes)
{
    QString text = decoder.decode(bytes);
    text.remove(QChar::ReplacementCharacter);
    PlainTextEdit->appendPlainText(text.trimmed());
    m_output += text;
    constexpr qsizetype kKept = 64 * 1024;
    if (m_output.size() > kKept)
        m_output.remove(0, m_output.size() - kKept);
}

void DownvideoView::handle_stdout() { append_output(m_stdoutDecoder, process->readAllStandardOutput()); }

void DownvideoView::handle_stderr() { append_output(m_stderrDecoder, process->readAllStandardError()); }

void DownvideoView::handle_finished(int exit_code, QProcess::ExitStatus /*exit_status*/)
{
    PrimaryPushButton->setEnabled(true);
    if (exit_code == 0)
        PlainTextEdit->appendPlainText(QStringLiteral("\n[下载成功] 视频已下载完毕！"));
    else
        PlainTextEdit->appendPlainText(QStringLiteral("\n[下载结束] 进程退出，状态码: ") + QString::number(exit_code));
    if (exit_code == 0 || m_stopped)
        return;
    // The downloader's log is English: the cause in our words, its error line as the detail.
    QString failure = QStringLiteral("[下载失败] ") + downloadfailure::reason(m_output, exit_code);
    if (const QString detail = downloadfailure::error_line(m_output); !detail.isEmpty())
        failure += QStringLiteral("\n详细信息：") + detail;
    PlainTextEdit->appendPlainText(failure);
}

void DownvideoView::on_PushButton_2()
{
    if (process->state() != QProcess::NotRunning) {
        m_stopped = true;
        utool::end_registered(*process);
        // The start button comes back with finished(), once the process has really ended.
        PlainTextEdit->appendPlainText(QStringLiteral("\n[操作提示] 已手动停止下载任务。"));
    } else {
        PlainTextEdit->appendPlainText(QStringLiteral("\n[提示] 当前没有正在进行的下载任务。"));
    }
}
