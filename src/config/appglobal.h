#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <utility>

class QWidget;

// Encoder chosen by hardware detection: name and the ffmpeg arguments that go with it.
struct VideoEncoder {
    QString name;
    QStringList args;
    bool operator==(const VideoEncoder &) const = default;
};

// The one record of process-wide state. Fields are read and written directly by name.
// The folder-size worker is the only writer off the UI thread; the values it replaces
// whole (sizes, fonts, encoder) go through the locked accessors at the end.
class AppGlobal final {
public:
    QWidget *app_self = nullptr;  // the main window, not owned
    QString color = QStringLiteral("#10B981");
    double start_time = 0;
    QString host = QStringLiteral("http://127.0.0.1:51030");
    // The model hub the engine packs come from.
    QString hubhost = QStringLiteral("http://127.0.0.1:51031");
    QString channel = QStringLiteral("app");
    bool UiReady = false;
    QString theme = QStringLiteral("DARK");
    QVariant windowWidth = QString();   // empty text until the main window knows its size
    QVariant windowHeight = QString();
    QString gpuinfo;
    int gpusize = 0;
    QString backend = QStringLiteral("cpu");
    QString token;
    QString APPDATA;
    bool app_is_install = false;
    QString deepseekapi;
    QString staticdir;
    QString draftdir;
    QString outputs;
    QString servicedir;
    bool serviceisdown = false;
    QString servicversion;
    bool hideprivacy = false;
    QVariantMap llmconfig;
    QVariantMap app_data;
    bool app_is_exe = true;
    QVariantMap devinfo;  // empty until the device identity is computed
    QVariantMap userinfo;
    QString deviceId;
    QString version = QStringLiteral("1.0");
    int vercode = 10;
    int servicecode = 1000;
    qint64 launcherPID = 0;
    int port = 51028;
    int trans_batch_size = 80;
    QStringList video_formats = {"mp4", "mov", "avi", "mkv", "flv", "wmv", "mpg", "m4v", "ts", "webm"};
    // ASCII , . ! : ; ? then ，。！： ; ？、 " and the curved quotes; the full-width semicolon is not here.
    QString clear_rstrip = QString::fromUtf8(",.!:;?，。！：;？、\"“”");
    std::optional<QString> last_path;
    std::optional<QString> kefuurl;
    bool showExiting = false;
    QVariantList shuyukulist;

    // Values the folder-size worker replaces whole from its own thread.
    QString draftdirsize() const;
    QString outputsize() const;
    QString modelsize() const;
    QStringList chinese_fonts() const;
    std::optional<VideoEncoder> video_encoder() const;
    void set_draftdirsize(const QString &v);
    void set_outputsize(const QString &v);
    void set_modelsize(const QString &v);
    void set_chinese_fonts(const QStringList &v);
    void set_video_encoder(const std::optional<VideoEncoder> &v);

private:
    mutable QMutex m_lock;
    QString m_draftdirsize = QStringLiteral("0");
    QString m_outputsize = QStringLiteral("0");
    QString m_modelsize = QStringLiteral("0");
    QStringList m_chinese_fonts;
    std::optional<VideoEncoder> m_video_encoder;
};

AppGlobal &appGlobal();
// Not for use during static initialisation of other files.
inline AppGlobal &appglobal = appGlobal();
