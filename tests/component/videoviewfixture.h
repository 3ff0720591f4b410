#pragma once

// What the video workbench's tests share: a page built as the video pages build it (languages,
// both stages, a fake player), hosted in a plain window, and the draft files it reads.
#include "component/asrviewfixture.h"
#include "component/tables/dubtablewidget.h"
#include "component/panels/proofreadpanel.h"
#include "component/panels/styleexportpanel.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "component/videoview/videoview.h"
#include "config/appglobal.h"
#include "config/language.h"
#include "multimedia/standardmediaplaybar.h"
#include "server/steps/subtitlesavestep.h"
#include "support/fakemediaplayer.h"
#include "support/formpart.h"
#include "views/videos/view/dubvideoview.h"
#include "widgets/loadtextwidget.h"

#include "kit/label.h"
#include "kit/mediaplayerbase.h"
#include "kit/pivot.h"
#include "kit/videowidget.h"

#include <QDir>
#include <functional>
#include <QSignalSpy>
#include <QTableWidgetItem>

namespace videoviewfixture {

using asrviewfixture::readFile;
using asrviewfixture::Session;
using asrviewfixture::srtOf;
using asrviewfixture::writeFile;

// Every player the page makes is a fake one that reports its seeks.
inline void useFakePlayer()
{
    kit::setMediaPlayerFactory([](QObject *parent) {
        auto *player = new testsupport::FakeMediaPlayer(parent);
        player->reportSeeks = true;
        return player;
    });
}

// A session with its main window shown, on a machine taken for one with a GPU, so that no CPU
// question comes before a transcription.
inline std::unique_ptr<Session> gpuSession()
{
    auto session = std::make_unique<Session>();
    session->main.window.show();
    appglobal.backend = QStringLiteral("cuda");
    return session;
}

// A video draft record with its folder (made), its video and its extracted audio track.
inline QVariantMap videoRecord(const QString &draftdir, const QString &vid = QStringLiteral("vid-1"))
{
    QDir().mkpath(draftdir);
    return {{QStringLiteral("vid"), vid},
            {QStringLiteral("draftdir"), draftdir},
            {QStringLiteral("file_path"), QDir(draftdir).filePath(QStringLiteral("clip.mp4"))},
            {QStringLiteral("audio_path"), QDir(draftdir).filePath(QStringLiteral("clip.wav"))},
            {QStringLiteral("file_name"), QStringLiteral("clip")},
            {QStringLiteral("base_name"), QStringLiteral("clip.mp4")},
            {QStringLiteral("fenbianlv"), QStringLiteral("1280x720")},
            {QStringLiteral("selectid1"), 2}};
}

// A page as the translation variant builds it: the shared languages, then both stages.
inline std::unique_ptr<VideoView> makePage(asrviewfixture::MainWindow &main, const QVariantMap &record)
{
    auto page = std::make_unique<VideoView>(&main.window, record);
    page->_init_start();
    page->resize(1235, 760);
    return page;
}

// The video dubbing page's workbench, which sets itself up in dubbing mode.
inline std::unique_ptr<DubVideoView> makeDubbingPage(asrviewfixture::MainWindow &main, const QVariantMap &record)
{
    auto page = std::make_unique<DubVideoView>(&main.window, record);
    page->resize(1235, 760);
    return page;
}

// Opens the record and waits for the table to show it and for the list read from a subtitle file
// to be written (its save is told by a toast, which must not land in the test's own).
inline void open(VideoView &page, const QVariantMap &record)
{
    page.add_iteminfo(record);
    QTRY_VERIFY_WITH_TIMEOUT(!page.findChild<QWidget *>(QStringLiteral("CardWidget_tables"))->isHidden(), 10000);
    QTRY_VERIFY(!page.save_queue()->pending() && !page.save_queue()->running());
}

// `record` with the fields of `extra` laid over its own.
inline QVariantMap withFields(QVariantMap record, const QVariantMap &extra)
{
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// The texts "line 0" to "line <count - 1>".
inline QStringList numberedLines(int count)
{
    QStringList texts;
    for (int r = 0; r < count; ++r)
        texts << QStringLiteral("line %1").arg(r);
    return texts;
}

// A page shown and opened on its draft's transcript of `texts` (written first), the opening's
// notices cleared; the video dubbing page's workbench when `dubbing`.
inline std::unique_ptr<VideoView> openOnTranscript(Session &session, const QVariantMap &record, const QStringList &texts,
                                                   bool dubbing = false)
{
    writeFile(QDir(record.value(QStringLiteral("draftdir")).toString()).filePath(QStringLiteral("asr_subtitle.srt")),
              srtOf(texts));
    std::unique_ptr<VideoView> page = dubbing ? makeDubbingPage(session.main, record) : makePage(session.main, record);
    page->show();
    open(*page, record);
    session.main.clearToasts();
    return page;
}

// A page opened on a draft of `rows` one-second rows in "srt_dub_data.json", row r holding text(r)
// and translation(r), whose transcript file holds the first row's text.
inline std::unique_ptr<VideoView> openDraftOfRows(Session &session, const QVariantMap &record, int rows,
                                                  const std::function<QString(int)> &text,
                                                  const std::function<QString(int)> &translation)
{
    const QDir dir(record.value(QStringLiteral("draftdir")).toString());
    ojson::Value list = ojson::Value::array();
    for (int r = 0; r < rows; ++r)
        list.append(ojson::Value::object({{"row", r},
                                          {"start", QStringLiteral("00:00:%1,000").arg(r + 1, 2, 10, QLatin1Char('0'))},
                                          {"end", QStringLiteral("00:00:%1,900").arg(r + 1, 2, 10, QLatin1Char('0'))},
                                          {"text", text(r)},
                                          {"translation", translation(r)}}));
    writeFile(dir.filePath(QStringLiteral("srt_dub_data.json")), ojson::dumps(list, false));
    writeFile(dir.filePath(QStringLiteral("asr_subtitle.srt")), srtOf({text(0)}));
    auto page = makePage(session.main, record);
    page->show();
    open(*page, record);
    return page;
}

// The page's parts that tests look at, found as any child of the page is.
inline kit::VideoWidget *videoWidget(const VideoView &page) { return page.findChild<kit::VideoWidget *>(); }
inline StandardMediaPlayBar *playBar(const VideoView &page) { return page.findChild<StandardMediaPlayBar *>(); }
inline SubtitleOverlayLabel *overlay(const VideoView &page) { return page.findChild<SubtitleOverlayLabel *>(); }
inline kit::SegmentedWidget *pivot(const VideoView &page) { return page.findChild<kit::SegmentedWidget *>(QStringLiteral("pivot")); }
inline ProofreadPanel *proofreadPanel(const VideoView &page) { return page.findChild<ProofreadPanel *>(); }
inline StyleExportPanel *exportPanel(const VideoView &page) { return page.findChild<StyleExportPanel *>(); }
// The busy overlay over the table card, made when first shown.
inline LoadtextWidget *loadtext(const VideoView &page) { return page.findChild<LoadtextWidget *>(); }
inline QString loadtextText(const VideoView &page)
{
    const LoadtextWidget *overlay = loadtext(page);
    return overlay ? overlay->BodyLabel->text() : QString();
}

inline testsupport::FakeMediaPlayer &player(const VideoView &page)
{
    return *static_cast<testsupport::FakeMediaPlayer *>(playBar(page)->player);
}

inline QString cell(const VideoView &page, int row, int column)
{
    const QTableWidgetItem *it = page.table()->item(row, column);
    return it ? it->text() : QString();
}

// The updates of `field` that a spy on the section bus's up_home_dbdata caught, each as
// {vid, field, value}, oldest first.
inline QList<QVariantList> updatesOf(const QSignalSpy &spy, const QString &field)
{
    QList<QVariantList> out;
    for (const QVariantList &args : spy)
        if (args.at(1).toString() == field)
            out << args;
    return out;
}

// The page's silent saves have been written and reported.
inline void waitSaved(const VideoView &page)
{
    QTRY_VERIFY(!page.save_queue()->pending() && !page.save_queue()->running());
}

inline QStringList texts(const QList<srtrow::srt_row> &rows)
{
    QStringList out;
    for (const srtrow::srt_row &r : rows)
        out << r.text;
    return out;
}

}  // namespace videoviewfixture
