#pragma once

#include "json/orderedjson.h"
#include "utils/media/childprocess.h"
#include "utils/jobthread.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <optional>
#include <utility>

// The new-project analysis of one chosen file: names, identifier, size, the new draft folder,
// duration and picture facts, and, when the configuration asks for it, the audio track copied
// out of a video. It ends with exactly one signal, the project record `info` or a text for the
// user; a failed or stopped analysis removes the draft folder it made.
class VideoCoverThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoCoverThread)
public:
    explicit VideoCoverThread(QObject *parent = nullptr);
    // Stops a running analysis (its child process is killed) and waits for it.
    ~VideoCoverThread() override;

    // The user's text for a tool run that did not succeed: not started, stopped, timed out, or its exit status.
    static QString tool_failure_text(const QString &name, const utool::ChildRun &run, int timeoutMs);

    // Inputs, set before start(): the chosen file and the dialog's configuration (records/upjson.h).
    QString file_path;
    QVariantMap upjson;

    // Set by the run.
    QString filetype;
    QString base_name;
    QString file_name;
    QString ext;
    QString md5;
    QString adddate;
    QString title;
    QString filesize;
    QString draftdir;

    // Ends the running child process; the run then reports and cleans up.
    void stop();

    // Picture facts by ffprobe, nothing copied; every failure gives the failure record
    // (fenbianlv "", fps 0, duration 0, strtime "").
    ojson::Value get_video_info(const QString &path);
    // Copies the first audio stream into `dir` and measures the file: {audio_path, fenbianlv, fps,
    // duration, strtime}; nothing, with the user's text in `error`, on failure.
    std::optional<ojson::Value> _extract_audio_fast(const QString &path, const QString &dir, QString *error);
    // {duration, strtime, audio_path = filepath}: the file is adopted as it is, nothing converted.
    std::optional<ojson::Value> _get_audio_16k(const QString &filepath);
    // The length by the audio-metadata reader; nothing for an unrecognised file, which ends the
    // analysis with "无法解析该文件，文件可能损坏或格式不支持。" and no further report.
    std::optional<double> get_wav_duration(const QString &path);

    // "0.00 B" .. "1023.99 TB" with two decimals; nothing from 1024 TB on.
    static std::optional<QString> get_file_size(const QString &path);
    // Word characters of every script and U+4E00..U+9FA5 stay, runs of anything else become one "_",
    // and "_" is stripped from both ends.
    static QString sanitize_title(const QString &value);
    // (path less its extension, the extension with its dot): the extension starts at the file name's
    // last dot, dots that open the name excluded.
    static std::pair<QString, QString> split_extension(const QString &path);
    // "MM:SS" of whole seconds, fraction dropped; minutes grow past 59.
    static QString _get_strtime(double duration);
    // The container of a copied audio stream by its codec; Matroska audio for codecs not listed.
    static QString audio_extension(const QString &codec);

signals:
    void coverdone(const ojson::Value &info);
    void error(const QString &text);
    void message(const QString &text);  // part of the class; nothing is sent on it

protected:
    void job() override;

private:
    // The record of a successful step, or nothing after the step's failure (its text in m_error,
    // unless it reported itself).
    std::optional<ojson::Value> _analyse();
    std::optional<ojson::Value> _get_subtitle();
    // Reads a subtitle file (.srt, .vtt) as the editors will: false, with their message as the
    // error, when it holds no cue they can show. Runs before the draft folder is made.
    bool _subtitle_readable();
    std::optional<ojson::Value> _get_audio();
    std::optional<ojson::Value> _get_video();
    // The kind's record: the keys of `order`, each with its value in `own` or else the run's.
    ojson::Value _record(const QStringList &order, const ojson::Value &own = ojson::Value::object()) const;
    // `record` after the audio step; nothing after the step's failure, reported for `step`.
    std::optional<ojson::Value> _with_audio_step(ojson::Value record, const QString &step);
    // Reports a failed step: its diagnostic, and for the subtitle kind the uploaded error report.
    void _step_failed(const QString &step);
    // Runs the audio step when the configuration asks for it and lays its record over `record`;
    // false after a failure.
    bool _audio_step(ojson::Value &record);

    QString m_error;
    // The failure was reported by the operation that met it; the step adds nothing.
    bool m_errorFinal = false;
};
