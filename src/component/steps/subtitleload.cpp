#include "component/steps/subtitleload.h"

#include "formats/subtitlefiles.h"
#include "utils/messages/message.h"
#include "widgets/emptyview.h"

#include "kit/label.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace subtitleload {

bool begin(const QString &filepath, EmptyView &empty)
{
    if (filepath.isEmpty() || !QFileInfo::exists(filepath)) {
        pageMessage(subtitlefiles::file_missing);
        return false;
    }
    empty.desc->hide();
    empty.loading->show();
    return true;
}

void shown(int count, EmptyView &empty, QWidget &grid_card, qsizetype dropped, qsizetype first_dropped,
           qsizetype replaced)
{
    Toast(subtitlefiles::loaded_count(count, dropped, first_dropped, replaced));
    empty.desc->hide();
    empty.loading->hide();
    empty.hide();
    grid_card.show();
}

namespace {

const char *const kReadName = "subtitle_read";

}  // namespace

void drop_read(QObject &context)
{
    // The read runs to its end on its thread; its watcher goes, and with it its result.
    for (QObject *earlier : context.findChildren<QObject *>(QLatin1String(kReadName), Qt::FindDirectChildrenOnly)) {
        earlier->setObjectName(QString());
        earlier->deleteLater();
    }
}

void read_in_background(QObject &context, std::function<subtitlefiles::LoadResult()> read,
                        std::function<void(const subtitlefiles::LoadResult &)> done)
{
    drop_read(context);
    auto *watcher = new QFutureWatcher<subtitlefiles::LoadResult>(&context);
    watcher->setObjectName(QLatin1String(kReadName));
    QObject::connect(watcher, &QFutureWatcherBase::finished, &context, [watcher, done = std::move(done)] {
        const bool current = watcher->objectName() == QLatin1String(kReadName);
        watcher->setObjectName(QString());
        watcher->deleteLater();
        if (current)
            done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([read = std::move(read)] {
        static ReadHooks none;
        Seam<ReadHooks>::get(none).starting();
        return read();
    }));
}

bool reading(const QObject &context)
{
    return context.findChild<QObject *>(QLatin1String(kReadName), Qt::FindDirectChildrenOnly) != nullptr;
}

void failed(const QString &why, EmptyView &empty)
{
    empty.loading->hide();
    empty.desc->setText(why);
    empty.desc->show();
    empty.show();
}

}  // namespace subtitleload
