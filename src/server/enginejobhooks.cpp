/*
 * Each call goes through to the std::function stored in one process-wide record, or returns a
 * fixed fallback when that slot is empty, because calling an empty std::function throws. The
 * record is read anew on each call, so a hook assigned later takes effect from the next call on.
 * Access takes no lock, so the hooks have to be in place before worker threads start calling.
 */
#include "server/enginejobhooks.h"

namespace enginejob {

Hooks &hooks()
{
    // Built on first use, so code that runs during static initialisation elsewhere can already
    // fill it.
    static Hooks instance;
    return instance;
}

EnginePaths paths()
{
    return hooks().paths ? hooks().paths() : EnginePaths{};
}

std::optional<QString> convert_to_16k(const QString &input, const QString &output)
{
    return hooks().convert_to_16k ? hooks().convert_to_16k(input, output) : std::nullopt;
}

std::optional<double> audio_duration(const QString &path)
{
    return hooks().audio_duration ? hooks().audio_duration(path) : std::nullopt;
}

void register_process(QProcess *process)
{
    if (hooks().register_process)
        hooks().register_process(process);
}

void taskbar_progress(int percent)
{
    if (hooks().taskbar_progress)
        hooks().taskbar_progress(percent);
}

void up_error_log(const QString &text, const QString &label)
{
    if (hooks().up_error_log)
        hooks().up_error_log(text, label);
}

QVariant setting_get(const QString &key)
{
    return hooks().setting_get ? hooks().setting_get(key) : QVariant();
}

void setting_set(const QString &key, const QVariant &value)
{
    if (hooks().setting_set)
        hooks().setting_set(key, value);
}

std::pair<bool, QString> get_srt_path(const QString &words, const QString &text, const QString &srt, int duanmaxcount,
                                      bool align_state, const QString &align_text_file)
{
    if (!hooks().get_srt_path)
        return {false, QStringLiteral("字幕生成不可用")};
    return hooks().get_srt_path(words, text, srt, duanmaxcount, align_state, align_text_file);
}

std::pair<bool, QString> validate_path_strict(const QString &path)
{
    // Without a validator the path counts as accepted, unlike get_srt_path, which reports failure.
    return hooks().validate_path_strict ? hooks().validate_path_strict(path)
                                        : std::pair<bool, QString>{true, QStringLiteral("路径合法")};
}

}  // namespace enginejob
