#pragma once

// What the subtitle tool pages' tests share: drafts stored in the test's own database (the data
// folder is the test's, VESKAI_APPDATA), the page opened as the section opens it, the main window
// for notices and answered message and text dialogs.
#include "component/asrviewfixture.h"
#include "engine/enginefixture.h"
#include "support/fakemediaplayer.h"
#include "support/chatserver.h"
#include "support/modelapiserver.h"
#include "support/flowdialogs.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/dialogrunner.h"

#include <QDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace pagefixture {

struct Draft {
    QString vid;
    QString draftdir;
    QVariantMap record;  // as the database gives it back, the record the section hands over
};

// Stores a draft of the tool `flow_name` with its own folder, named by its vid in the subtitle
// section's folder of the draft root `root`; `info` adds to or replaces the file keys.
inline Draft storeDraft(const QString &root, const QString &flow_name, const QString &flow_title,
                        const QVariantMap &info = {}, const DraftRecord &columns = {})
{
    appglobal.draftdir = root;
    Draft draft;
    draft.vid = QUuid::createUuid().toString(QUuid::Id128);
    draft.draftdir = QDir(root).filePath(QStringLiteral("subtitle/") + draft.vid);
    QDir().mkpath(draft.draftdir);
    QVariantMap stored{{QStringLiteral("file_path"), QDir(draft.draftdir).filePath(QStringLiteral("source.wav"))},
                       {QStringLiteral("file_name"), QStringLiteral("会议录音")},
                       {QStringLiteral("draftdir"), draft.draftdir},
                       {QStringLiteral("audio_path"), QDir(draft.draftdir).filePath(QStringLiteral("source.wav"))}};
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        stored.insert(it.key(), it.value());
    DraftRecord row = columns;
    row.vid = draft.vid;
    row.info = stored;
    row.flowdata = QVariantMap{{QStringLiteral("flow_name"), flow_name}, {QStringLiteral("flow_title"), flow_title}};
    if (DbDatabse().add_subtitle(row) <= 0)
        qWarning("the draft was not stored");
    draft.record = DbDatabse().get_subtitle(draft.vid).value_or(QVariantMap());
    return draft;
}

// A page opened as the section opens it: built with the record, then init_iteminfo(vid). The
// draft's data arrives 300 ms later; `loaded` waits for that.
template <typename Page>
std::unique_ptr<Page> open(asrviewfixture::MainWindow &main, const Draft &draft)
{
    auto page = std::make_unique<Page>(&main.window, draft.record);
    page->resize(1280, 760);
    if (!page->init_iteminfo(draft.vid))
        qWarning("the page refused its draft");
    page->show();
    return page;
}

// Every session of these tests: scratch folder, main window, confirmations answered yes, the text
// dialog answered with `dialogs.typed` (none: cancelled).
struct PageSession : asrviewfixture::Session {
    PageSession() { main.window.show(); }
    AnsweringFlowDialogs dialogs;
    ScopedDialogRunner dialogScope{dialogs};
};

// What the job tests start from: the stand-in engine, English speech, the CPU backend (so each
// view asks its CPU question, which the session answers), and players that play nothing.
struct SpeechJobs {
    void setUp()
    {
        enginefixture::useStandinEngine();
        speech = tmp.filePath(QStringLiteral("speech.wav"));
        QVERIFY(enginefixture::makeSpeech(speech, QStringLiteral("hello world. this is a test of speech recognition.")));
        appglobal.backend = QStringLiteral("cpu");
        kit::setMediaPlayerFactory([](QObject *parent) { return new testsupport::FakeMediaPlayer(parent); });
    }
    void tearDown() { kit::setMediaPlayerFactory({}); }

    // A draft of the tool whose audio is the speech, language English.
    Draft draft(const PageSession &s, const QString &flow_name, const QString &flow_title) const
    {
        return storeDraft(s.tmp.path(), flow_name, flow_title, {{"audio_path", speech}, {"file_path", speech}},
                          {.selectid2 = 3});
    }

    QTemporaryDir tmp;
    QString speech;
};

// The chat-completions service on a loopback port, with a key configured, for a test's scope.
struct ChatService {

    // The user message of each request, as the JSON it carried.
    QList<ojson::Value> userMessages() const
    {
        QList<ojson::Value> out;
        for (const testsupport::RecordedRequest &request : server.requests()) {
            const auto body = ojson::loads(request.body);
            const QString user = body ? body->value("messages").at(1).value("content").toString() : QString();
            out << ojson::loads(user.toUtf8()).value_or(ojson::Value());
        }
        return out;
    }
    QString systemPrompt(int request) const
    {
        const auto body = ojson::loads(server.requests().value(request).body);
        return body ? body->value("messages").at(0).value("content").toString() : QString();
    }

    testsupport::ModelApiServer server;
};

}  // namespace pagefixture
