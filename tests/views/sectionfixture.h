#pragma once

// What the section tests share: the three sections as one table, a database of their own, draft
// folders inside the draft root, a main window that catches toasts, and a small workflow page.

#include "bus/dubsbus.h"
#include "support/formpart.h"
#include "bus/subtitlesbus.h"
#include "bus/videosbus.h"
#include "component/section/drafttable.h"
#include "component/section/headback.h"
#include "component/section/recorditem.h"
#include "component/section/sectionhome.h"
#include "component/section/sectionview.h"
#include "component/section/workflowrecord.h"
#include "config/appglobal.h"
#include "utils/database/sqliteconnection.h"
#include "utils/media/folders.h"
#include "views/dubs/dubdrafts.h"
#include "views/dubs/dubhomeview.h"
#include "views/dubs/dubsview.h"
#include "views/subtitles/subtitledrafts.h"
#include "views/subtitles/subtitlehomeview.h"
#include "views/subtitles/subtitlesview.h"
#include "views/videos/videodrafts.h"
#include "views/videos/videohomeview.h"
#include "views/videos/videosview.h"

#include "support/seamfakes.h"
#include "support/testsupport.h"

#include "kit/infobar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <functional>
#include <memory>

namespace sectionfixture {

struct Section {
    QString name;  // the data row's name
    QString viewName, homeName, homeTitle;
    QString filetype;  // the cards' draft sub-folder
    QStringList tools;  // the section's own flow_name values, in card order
    std::function<SectionView *()> makeView;
    std::function<SectionHomeView *()> makeHome;
    const DraftTable &(*table)();
    SectionSignalBus *bus;
};

inline const QList<Section> &sections()
{
    static const QList<Section> all{
        {"subtitles", "SubtitlesView", "SubtitleHomeView", "「字幕」工作台", "subtitle",
         {"srt_to_trans", "media_to_srt", "media_to_txt", "media_to_align"}, [] { return new SubtitlesView; },
         [] { return new SubtitleHomeView; }, &subtitle_drafts, &subtitlesBus},
        {"dubs", "DubsView", "DubHomeView", "「配音」工作台", "audio", {"srt_to_dub", "text_to_dub"},
         [] { return new DubsView; }, [] { return new DubHomeView; }, &dub_drafts, &dubsBus},
        {"videos", "VideosView", "VideoHomeView", "「视频」工作台", "videos",
         {"video_to_trans", "video_to_dub", "video_to_clip"}, [] { return new VideosView; },
         [] { return new VideoHomeView; }, &video_drafts, &videosBus},
    };
    return all;
}

// One data row per section, in the column "section".
inline void addSectionRows()
{
    QTest::addColumn<int>("section");
    for (int i = 0; i < sections().size(); ++i)
        QTest::newRow(qPrintable(sections().at(i).name)) << i;
}

inline void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

using testsupport::formPart;

// A workflow page that reads its draft the way every page does and goes home when asked.
class ProbePage final : public HeaderBack {
public:
    ProbePage(QWidget *parent, const QVariantMap &item, const DraftTable &table, SectionSignalBus &bus)
        : HeaderBack(parent, item), handed(item), m_table(table), m_bus(bus)
    {
        setObjectName(QStringLiteral("ProbePage"));
    }
    bool init_iteminfo(const QString &vid) override
    {
        const std::optional<QVariantMap> read = read_workflow_record(m_table, vid);
        if (read)
            record = *read;
        return read.has_value();
    }
    void on_backhome() override { emit m_bus.opentohome(); }

    QVariantMap handed, record;

private:
    const DraftTable &m_table;
    SectionSignalBus &m_bus;
};

inline WorkflowPageFactory probeFactory(const Section &section)
{
    return [&section](QWidget *parent, const QVariantMap &item) -> HeaderBack * {
        return new ProbePage(parent, item, section.table(), *section.bus);
    };
}

// The process's database on a file of the test's own; every test starts with empty draft tables.
class Environment {
public:
    Environment()
    {
        const QString dbFile = QDir(m_home.path()).filePath(QStringLiteral("veskai.db"));
        static const bool constructed = VeskAIDBDatabase::construct(dbFile);
        Q_UNUSED(constructed)
    }

    // Every test runs at the fixed moment `now` (seconds since the Unix epoch).
    void begin(double now)
    {
        m_clock = std::make_unique<seamfakes::FixedClock>(now);
        m_at = std::make_unique<ScopedClock>(*m_clock);
        window = std::make_unique<QMainWindow>();
        window->resize(1000, 700);
        appglobal.app_self = window.get();
        appglobal.serviceisdown = true;
        m_drafts = std::make_unique<QTemporaryDir>(m_home.path() + QStringLiteral("/draftsXXXXXX"));
        appglobal.draftdir = m_drafts->path();
        for (const Section &section : sections()) {
            section.table().clear();
            sql(QStringLiteral("DROP TRIGGER IF EXISTS refuse_%1_update").arg(section.table().table));
            sql(QStringLiteral("DROP TRIGGER IF EXISTS refuse_%1_delete").arg(section.table().table));
            sql(QStringLiteral("DROP TRIGGER IF EXISTS refuse_%1_insert").arg(section.table().table));
        }
    }

    void end()
    {
        runDeferredDeletes();
        m_at.reset();
        window.reset();
        appglobal.app_self = nullptr;
        appglobal.serviceisdown = false;
        appglobal.draftdir.clear();
    }

    // Runs SQL on the database file beside the layer under test.
    bool sql(const QString &statement) const
    {
        SqliteError error;
        auto db = SqliteConnection::open(DbDatabse().db_path, &error);
        return db && db->exec(statement, {}, &error);
    }
    // The next UPDATE (or DELETE) of the table fails inside the database.
    void refuseWrites(const DraftTable &table, const QString &what) const
    {
        QVERIFY(sql(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %3 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(table.table, what.toLower(), what)));
    }
    QString rawColumn(const DraftTable &table, const QString &vid, const QString &column) const
    {
        SqliteError error;
        auto db = SqliteConnection::open(DbDatabse().db_path, &error);
        QList<QVariantMap> rows;
        if (!db || !db->query(QStringLiteral("SELECT %1 FROM %2 WHERE vid = ?").arg(column, table.table), {vid}, &rows,
                              &error)
            || rows.isEmpty())
            return QString();
        return rows.first().value(column).toString();
    }

    // A small subtitle file of the test's own, as a user would upload it.
    static QString subtitleFile(const QString &name)
    {
        const QString path = QDir(testsupport::testHome()).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("1\n00:00:01,000 --> 00:00:02,000\nhello\n");
        return path;
    }

    // A new, empty draft folder of the section, as the new-project dialog makes one for a new
    // draft: named by the draft's id.
    static QString draftFolder(const Section &section)
    {
        return utool::get_draftdir_path(section.filetype, QUuid::createUuid().toString(QUuid::Id128));
    }

    // A stored draft of the section titled after `name`; gives its vid: `name`, or with a folder
    // the folder's name, since a draft's folder is named by its id.
    static QString storeDraft(const Section &section, const QString &name, const QString &draftdir = QString(),
                              qint64 add_time = 1700000000)
    {
        return storeRecord(section, draftdir.isEmpty() ? name : QFileInfo(draftdir).fileName(), name, draftdir, add_time);
    }

    // A stored record of the section with the vid and folder as given, a crafted one too; gives its vid.
    static QString storeRecord(const Section &section, const QString &vid, const QString &name, const QString &draftdir,
                               qint64 add_time = 1700000000)
    {
        const ojson::Value info = ojson::Value::object({{QStringLiteral("md5"), vid},
                                                        {QStringLiteral("title"), QStringLiteral("talk ") + name},
                                                        {QStringLiteral("base_name"), name + QStringLiteral(".mp4")},
                                                        {QStringLiteral("draftdir"), draftdir},
                                                        {QStringLiteral("strtime"), "01:05"}});
        DraftRecord draft;
        draft.vid = vid;
        draft.title = name + QStringLiteral(".mp4");
        draft.info = QString::fromUtf8(ojson::dumps(info, false));
        draft.flowdata = QString::fromUtf8(ojson::dumps(
            ojson::Value::object({{QStringLiteral("flow_name"), section.tools.first()},
                                  {QStringLiteral("flow_title"), "工具"},
                                  {QStringLiteral("flow_color"), "#ffba73"}}),
            false));
        draft.add_time = add_time;
        const qint64 id = section.table().add(draft);
        return id < 0 ? QString() : vid;
    }

    // What the toasts over the main window say, oldest first.
    QStringList toasts() const
    {
        QStringList texts;
        for (const kit::InfoBar *bar : window->findChildren<kit::InfoBar *>())
            texts << bar->content();
        return texts;
    }

    std::unique_ptr<QMainWindow> window;

private:
    QTemporaryDir m_home{testsupport::testHome() + QStringLiteral("/sectionsXXXXXX")};
    std::unique_ptr<QTemporaryDir> m_drafts;
    std::unique_ptr<seamfakes::FixedClock> m_clock;
    std::unique_ptr<ScopedClock> m_at;
};

// The list layout of a home page, top to bottom: a row's vid, or "|" for a stretch.
inline QStringList listEntries(const SectionHomeView &home)
{
    QStringList entries;
    const auto *layout = formPart<QLayout>(home, "verticalLayout_6");
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *entry = layout->itemAt(i);
        if (auto *row = qobject_cast<RecordItem *>(entry->widget()))
            entries << row->vid;
        else if (entry->spacerItem())
            entries << QStringLiteral("|");
    }
    return entries;
}

inline QString countLabel(const SectionHomeView &home)
{
    // The cards have labels of that name too.
    const QWidget *cards = formPart<QWidget>(home, "widget_items");
    for (const QLabel *label : home.findChildren<QLabel *>(QStringLiteral("StrongBodyLabel"))) {
        if (!cards->isAncestorOf(label))
            return label->text();
    }
    return QString();
}

}  // namespace sectionfixture
