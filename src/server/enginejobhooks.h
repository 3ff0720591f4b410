#pragma once

// The services of other subsystems the engine workers use, reached through one record of hooks so the
// program connects them once at start (and tests connect their own). An unset hook means: nothing
// connected, and the worker behaves as that service's failure or no-op (see each line).
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class QProcess;

namespace enginejob {

// The engine path record's fields; empty means not filled.
struct EnginePaths {
    QString serverdir;
    QString temppath;
    QString qwen3_asr_model;
    QString qwen3_forced_aligner_model;
    QString silero_vad_model;
    QString bs_roformer_model;
    QString index_tts2model;
};

struct Hooks {
    std::function<EnginePaths()> paths;                                             // unset: all empty
    std::function<std::optional<QString>(const QString &, const QString &)> convert_to_16k;  // unset: fails
    std::function<std::optional<double>(const QString &)> audio_duration;          // unset: no result
    std::function<void(QProcess *)> register_process;                               // unset: no-op
    std::function<void(int)> taskbar_progress;                                      // unset: no-op
    std::function<void(const QString &, const QString &)> up_error_log;             // unset: no-op
    std::function<QVariant(const QString &)> setting_get;                           // unset: none
    std::function<void(const QString &, const QVariant &)> setting_set;             // unset: no-op
    std::function<std::pair<bool, QString>(const QString &, const QString &, const QString &, int, bool,
                                           const QString &)>
        get_srt_path;                                                               // unset: fails
    std::function<std::pair<bool, QString>(const QString &)> validate_path_strict;  // unset: accepts
};

Hooks &hooks();

EnginePaths paths();
std::optional<QString> convert_to_16k(const QString &input, const QString &output);
std::optional<double> audio_duration(const QString &path);
void register_process(QProcess *process);
void taskbar_progress(int percent);
void up_error_log(const QString &text, const QString &label);
QVariant setting_get(const QString &key);
void setting_set(const QString &key, const QVariant &value);
std::pair<bool, QString> get_srt_path(const QString &words, const QString &text, const QString &srt, int duanmaxcount,
                                      bool align_state, const QString &align_text_file);
std::pair<bool, QString> validate_path_strict(const QString &path);

}  // namespace enginejob
