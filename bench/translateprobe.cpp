// How busy a translation run keeps the user-interface thread on the video workbench: the real
// page with the real player on a real video, the rows streamed by a chat-completions stand-in on
// a free loopback port as an online service streams them. Prints the main thread's CPU time over
// the run's wall time, from the click on the start button to the run's end.
// Usage: vesk_translateprobe VIDEO AUDIO ROWS paused|playing [ms between streamed pieces]
// With VESK_PROBE_NO_PREVIEW set, the subtitle preview is taken off the video before the run, to
// see its share. With VESK_SCREENSHOT_DIR set, the page is also pictured halfway through the run
// and, in both themes, after it (the pictures cost the measured thread their time).
// scripts/measure-translate.sh makes the video and runs it under Xvfb.
#include "threadclock.h"
#include "component/tables/dubtablewidget.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "component/panels/translationpanel.h"
#include "config/appglobal.h"
#include "config/resourcesrc.h"
#include "formats/srttime.h"
#include "json/orderedjson.h"
#include "server/steps/translationstep.h"
#include "support/chatserver.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "utils/settings/regsettings.h"
#include "views/videos/view/transvideoview.h"

#include "kit/combobox.h"
#include "kit/mediaplayerbase.h"
#include "kit/pivot.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"
#include "multimedia/standardmediaplaybar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTableWidgetItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

using testsupport::ChatServer;
using testsupport::ScriptedReply;

double thread_cpu_ms() { return thread_cpu_seconds() * 1e3; }

// Runs the event loop until `done` holds or `timeout_ms` passes; false on the time-out. The loop
// sleeps between its looks, so the wait itself keeps the thread no busier than the program.
bool wait_for(const std::function<bool()> &done, int timeout_ms)
{
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > timeout_ms)
            loop.quit();
    });
    look.start(50);
    if (!done())
        loop.exec();
    return done();
}

void idle_for(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString source_of(int r)
{
    return QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog near the river bank.").arg(r);
}

QString translation_of(int r) { return QStringLiteral("第%1行：敏捷的棕色狐狸在河岸边跳过了懒狗。").arg(r); }

bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The draft's row list and its transcript, one row a second.
bool write_draft(const QDir &dir, int rows)
{
    ojson::Value list = ojson::Value::array();
    QByteArray srt;
    for (int r = 0; r < rows; ++r) {
        const QString start = srttime::format_timestamp_ms(qint64(r) * 1000 + 100);
        const QString end = srttime::format_timestamp_ms(qint64(r) * 1000 + 900);
        list.append(ojson::Value::object(
            {{"row", r}, {"start", start}, {"end", end}, {"text", source_of(r)}, {"translation", QString()}}));
        srt += QByteArray::number(r + 1) + '\n' + (start + QStringLiteral(" --> ") + end).toUtf8() + '\n'
               + source_of(r).toUtf8() + "\n\n";
    }
    return write_file(dir.filePath(QStringLiteral("srt_dub_data.json")), ojson::dumps(list, false))
           && write_file(dir.filePath(QStringLiteral("asr_subtitle.srt")), srt);
}

// One batch's answer streamed in pieces of a few characters, as a service streams its tokens.
ScriptedReply streamed_batch(int first, int last, int delay_ms)
{
    ojson::Value list = ojson::Value::array();
    for (int r = first; r < last; ++r)
        list.append(ojson::Value::object({{"row", r}, {"text", source_of(r)}, {"translation", translation_of(r)}}));
    const QString text = QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", list}}), false));
    return ChatServer::streamedAnswer(text, 6, delay_ms);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s VIDEO AUDIO ROWS paused|playing [piece_delay_ms]\n", argv[0]);
        return 2;
    }
    const QString video = QString::fromLocal8Bit(argv[1]);
    const QString audio = QString::fromLocal8Bit(argv[2]);
    const int rows = QString::fromLatin1(argv[3]).toInt();
    const bool playing = QLatin1String(argv[4]) == QLatin1String("playing");
    const int delay_ms = argc > 5 ? QString::fromLatin1(argv[5]).toInt() : 2;
    registerResources();

    appglobal.llmconfig = {
        {"models", QVariantList{QVariantMap{{"name", "DeepSeek"}, {"models", QStringList{"deepseek-chat"}}},
                                QVariantMap{{"name", "本地离线模型"}, {"models", QStringList{"翻译模型"}}}}},
        {"trans_prompt", QStringLiteral("翻译成[目标语言]。")},
        {"correct_prompt", QStringLiteral("校对。")}};
    appglobal.shuyukulist = {QVariantMap{{"title", "无"}, {"content", ""}}};
    RegWindowSettings.setValueDecode(QStringLiteral("deepseekapi"), QStringLiteral("sk-probe-key"));
    ChatServer server;
    server.serveAsModelApi();
    seamfakes::AnsweringMessageSink sink(1);
    ScopedMessageSink sink_scope(sink);

    QTemporaryDir tmp;
    const QDir draft(tmp.filePath(QStringLiteral("draft")));
    QDir().mkpath(draft.path());
    if (!write_draft(draft, rows)) {
        std::fprintf(stderr, "cannot write the draft\n");
        return 1;
    }
    const QVariantMap record{{QStringLiteral("vid"), QStringLiteral("probe")},
                             {QStringLiteral("draftdir"), draft.path()},
                             {QStringLiteral("file_path"), video},
                             {QStringLiteral("audio_path"), audio},
                             {QStringLiteral("file_name"), QStringLiteral("probe")},
                             {QStringLiteral("base_name"), QFileInfo(video).fileName()},
                             {QStringLiteral("fenbianlv"), QStringLiteral("1280x720")},
                             {QStringLiteral("selectid1"), 2}};

    QWidget window;
    appglobal.app_self = &window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new TransVideoView(&window, record);
    layout->addWidget(page);
    window.resize(1366, 768);
    window.show();
    page->add_iteminfo(record);
    if (!wait_for([&] { return page->table()->rowCount() == rows; }, 20000)) {
        std::fprintf(stderr, "the table did not show the draft\n");
        return 1;
    }
    page->findChild<kit::SegmentedWidget *>(QStringLiteral("pivot"))->setCurrentItem(QStringLiteral("video_trans"));
    page->findChild<kit::ComboBox *>(QStringLiteral("ComboBox_9"))->setCurrentIndex(2);
    const int batch = page->findChild<kit::CompactSpinBox *>(QStringLiteral("CompactSpinBox_5"))->value();
    for (int first = 0; first < rows; first += batch)
        server.enqueue(QStringLiteral("/chat/completions"), streamed_batch(first, std::min(rows, first + batch), delay_ms));

    kit::MediaPlayerBase *player = page->findChild<StandardMediaPlayBar *>()->player;
    if (!wait_for([&] { return player->duration() > 0; }, 20000)) {
        std::fprintf(stderr, "the player did not open the video\n");
        return 1;
    }
    if (playing) {
        player->play();
        if (!wait_for([&] { return player->isPlaying() && player->position() > 500; }, 20000)) {
            std::fprintf(stderr, "the video did not play\n");
            return 1;
        }
    }
    // The page idles first: with the video playing, what the picture alone keeps the thread busy.
    constexpr int kIdleMs = 2000;
    const double idle_before = thread_cpu_ms();
    idle_for(kIdleMs);
    const double idle_busy = 100.0 * (thread_cpu_ms() - idle_before) / kIdleMs;

    bool ended = false;
    QEventLoop run;
    QObject::connect(page->findChild<TranslationPanel *>()->step(), &StepController::ended, &run, [&] {
        ended = true;
        run.quit();
    });
    QTimer::singleShot(300000, &run, &QEventLoop::quit);
    SubtitleOverlayLabel *overlay = page->findChild<SubtitleOverlayLabel *>();
    const int renders_before = overlay->renders();
    if (qEnvironmentVariableIsSet("VESK_PROBE_NO_PREVIEW"))
        overlay->setParent(nullptr);
    const QString mode = playing ? QStringLiteral("playing") : QStringLiteral("paused");
    bool pictured = false;
    if (testsupport::screenshotsWanted()) {
        QObject::connect(page->findChild<TranslationPanel *>()->step(), &TranslationStep::row_translated, &app, [&](int row) {
            if (!pictured && row >= rows / 2) {
                pictured = true;
                testsupport::saveScreenshot(window, QStringLiteral("workbench-translating-") + mode);
            }
        });
    }
    QElapsedTimer wall;
    const double cpu_before = thread_cpu_ms();
    wall.start();
    page->findChild<kit::PrimaryPushButton *>(QStringLiteral("PrimaryPushButton_2"))->click();
    if (!ended)
        run.exec();
    const bool finished = ended;
    const double cpu = thread_cpu_ms() - cpu_before;
    const double wall_ms = double(wall.nsecsElapsed()) / 1e6;
    const bool still_playing = player->isPlaying();

    int translated = 0;
    for (int r = 0; r < rows; ++r) {
        const QTableWidgetItem *cell = page->table()->item(r, 1);
        translated += cell && cell->text() == translation_of(r);
    }
    std::printf("mode=%s rows=%d translated=%d batch=%d wall_ms=%.0f ui_cpu_ms=%.0f busy=%.1f%% playing_at_end=%d "
                "overlay_renders=%d idle_busy=%.1f%%\n",
                qPrintable(mode), rows, translated, batch, wall_ms, cpu, 100.0 * cpu / wall_ms,
                int(still_playing), overlay->renders() - renders_before, idle_busy);
    std::fflush(stdout);
    if (testsupport::screenshotsWanted())
        testsupport::saveThemedScreenshots(window, QStringLiteral("workbench-translated-") + mode);
    player->pause();
    delete page;
    appglobal.app_self = nullptr;
    return finished && translated == rows ? 0 : 1;
}
