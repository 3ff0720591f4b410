#include "utils/web/downloadthread.h"

#include "bus/downmodelbus.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/install/enginepack.h"
#include "utils/media/fileutil.h"
#include "utils/web/hubclient.h"

#include <QDir>
#include <QFileInfo>

DownloadThread::DownloadThread(const QString &name, QObject *parent) : JobThread(parent), _name(name) {}

DownloadThread::~DownloadThread()
{
    // The transfer ends on the bus's stop, which also ends the download of the owner's dialog.
    if (isRunning())
        downmodelBus.stop = true;
    stopAndWait();
}

void DownloadThread::set_downItem(bool ischunjing_, const QString &cache_dir_, const QVariantMap &downitem_)
{
    ischunjing = ischunjing_;
    cache_dir = cache_dir_;
    downitem = downitem_;
}

void DownloadThread::job()
{
    QString result;
    QString cause;
    if (!_run(&result, &cause))
        emit down_error(cause.isEmpty() ? kFailure : cause);
    else if (downmodelBus.stop.load())
        emit down_stop();
    else
        emit down_done(result);
}

bool DownloadThread::_run(QString *result, QString *cause)
{
    // The stop may have come while the list was asked for or between two files.
    if (downmodelBus.stop.load())
        return true;
    if (!isdown_chunjing && ischunjing && !_clean_engine_folder()) {
        dev_log(QStringLiteral("DownloadThread.run 出错了：") + QStringLiteral("cannot create ") + appglobal.servicedir);
        return false;
    }
    if (!QDir().mkpath(cache_dir)) {
        dev_log(QStringLiteral("DownloadThread.run 出错了：") + QStringLiteral("cannot create ") + cache_dir);
        return false;
    }
    dev_log(QStringLiteral("开始下载数据集，临时目录 ") + cache_dir);
    const HubResult hub = HubClient().dataset_file_download(records::downitem::id(downitem), cache_dir,
                                                            records::downitem::filename(downitem), downmodelBus.stop);
    if (!hub.ok()) {
        dev_log(QStringLiteral("DownloadThread.run 出错了：") + hub.message);
        *cause = hub.cause;
        return false;
    }
    dev_log(QStringLiteral("数据集下载结束 ") + hub.value);
    *result = hub.value;
    return true;
}

bool DownloadThread::_clean_engine_folder()
{
    const QString engine = appglobal.servicedir;
    // Only a folder that is our engine is emptied: the install root is the user's choice, and a
    // folder named "service" there may hold anything.
    if (QFileInfo(QDir(engine).filePath(QStringLiteral("veskversion.ini"))).isFile())
        utool::delete_dir(engine);
    else
        dev_log(QStringLiteral("纯净下载：不是引擎目录，不删除 ") + engine);
    isdown_chunjing = true;
    return QDir().mkpath(engine);
}
