#pragma once

// Shared by the voice library tests: a data folder of their own, the stand-in engine, a fake
// preview player, generated samples and the toasts shown on the main window.
#include "config/appglobal.h"
#include "engine/enginefixture.h"
#include "support/fakepreviewplayer.h"
#include "support/mainwindowstandin.h"
#include "support/wavfixture.h"
#include "utils/database/dbdatabase.h"
#include "utils/database/sqliteconnection.h"
#include "utils/media/soundplayermanager.h"

#include "kit/infobar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace voicelibfixture {

inline testsupport::FakePreviewPlayer *&player()
{
    static testsupport::FakePreviewPlayer *p = nullptr;
    return p;
}

struct Setup {
    QTemporaryDir tmp;
    testsupport::MainWindowStandIn window;

    Setup()
    {
        setPreviewPlayerFactory([](QObject *parent) { return player() = new testsupport::FakePreviewPlayer(parent); });
        player_manager();
        appglobal.APPDATA = tmp.filePath(QStringLiteral("appdata"));
        appglobal.draftdir = tmp.filePath(QStringLiteral("appdata/draft"));
        QDir().mkpath(appglobal.draftdir);
        VeskAIDBDatabase::construct(tmp.filePath(QStringLiteral("veskai.db")));
        window.show();
    }

    QString path(const QString &name) const { return tmp.filePath(name); }
};

// English speech padded with silence to `seconds`.
inline bool makeSpeechOf(const QString &wav, const QString &text, double seconds)
{
    const QString raw = wav + QStringLiteral(".raw.wav");
    const bool ok = enginefixture::makeSpeech(raw, text) &&
                    enginefixture::runTool(QStringLiteral("ffmpeg"),
                                           {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                            QStringLiteral("-i"), raw, QStringLiteral("-af"),
                                            QStringLiteral("apad=whole_dur=%1").arg(seconds), QStringLiteral("-t"),
                                            QString::number(seconds), wav});
    QFile::remove(raw);
    return ok;
}

// Silence of exactly `samples` at 16 kHz mono.
inline bool makeSilence(const QString &wav, int samples)
{
    QFile f(wav);
    return f.open(QIODevice::WriteOnly) &&
           f.write(testsupport::wavBytes(std::vector<double>(size_t(samples), 0.0), 1, 16000,
                                         testsupport::WavSamples::Pcm16)) > 0;
}

inline QStringList toasts(const QWidget &window)
{
    QStringList texts;
    for (const kit::InfoBar *bar : window.findChildren<kit::InfoBar *>())
        texts << bar->content();
    return texts;
}

inline void clearToasts(QWidget &window) { qDeleteAll(window.findChildren<kit::InfoBar *>()); }

inline QStringList voiceFiles()
{
    return QDir(QDir(appglobal.draftdir).filePath(QStringLiteral("mysound"))).entryList(QDir::Files);
}

// Runs SQL on the program's database file (a trigger that makes inserts fail, for one).
inline bool execSql(const QString &sql)
{
    SqliteError error;
    auto db = SqliteConnection::open(DbDatabse().db_path, &error);
    return db && db->exec(sql, {}, &error);
}

}  // namespace voicelibfixture
