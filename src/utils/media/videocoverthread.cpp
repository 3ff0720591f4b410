/*
 * Turns one source file into the draft record of its kind (subtitle, audio or video) on a worker
 * thread. job() runs _analyse(), which checks the file, fills the members that _record() later
 * reads, creates the draft folder and picks the builder for the kind. The builders lay out the
 * record and may pass it through _with_audio_step(), which adds the audio data. A failure travels
 * back as an empty optional with its reason in m_error, and job() then emits either coverdone or
 * error.
 */
#include "utils/media/videocoverthread.h"

#include "config/devlog.h"
#include "utils/clock.h"
#include "utils/errorlog.h"
#include "utils/media/cachetool.h"
#include "utils/media/fileutil.h"
#include "utils/media/folders.h"
#include "utils/media/mediautil.h"
#include "utils/numeric.h"
#include "utils/records/flowdata.h"
#include "utils/records/info.h"
#include "utils/records/upjson.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

// The general reason given to the user when the detail goes to the log only.
const QString kReadFailed = QStringLiteral("读取文件内容时失败");
const QString kUnreadableAudio = QStringLiteral("无法解析该文件，文件可能损坏或格式不支持。");

// The platform's separator: a backslash is part of a file name here.
qsizetype last_separator(const QString &path) { return path.lastIndexOf(QLatin1Char('/')); }

// Minutes are not carried into hours: 65 gives "01:05" and 3725 gives "62:05".
QString minutes_seconds(std::int64_t whole)
{
    return QStringLiteral("%1:%2")
        .arg(numeric::floor_div(whole, 60), 2, 10, QLatin1Char('0'))
        .arg(numeric::floor_mod(whole, 60), 2, 10, QLatin1Char('0'));
}

// A key that is there keeps its place and takes the new value; a new key goes to the end.
void merge(ojson::Value &record, const ojson::Value &update)
{
    for (const auto &[key, value] : update.members())
        record.insert(key, value);
}

}  // namespace

VideoCoverThread::VideoCoverThread(QObject *parent) : JobThread(parent) {}

VideoCoverThread::~VideoCoverThread()
{
    // The thread has to end before the members go, since job() works on them.
    stopAndWait();
}

void VideoCoverThread::stop() { requestStop(); }

std::optional<QString> VideoCoverThread::get_file_size(const QString &path)
{
    const double size = static_cast<double>(QFileInfo(path).size());
    // From 1024^5 bytes upwards there is no size text; _analyse() stores an empty string then.
    if (size >= std::pow(1024.0, 5))
        return std::nullopt;
    return getFolderSizeThread::format_size(size);
}

// Makes a title of letters, digits and single underscores: "My  song (live)!" becomes
// "My__song__live__", then "My_song_live_", and after trimming "My_song_live". A name of
// punctuation alone ends up empty.
QString VideoCoverThread::sanitize_title(const QString &value)
{
    // The Unicode option lets \w match letters and digits of other scripts; without it accented or
    // Cyrillic names would turn into underscores.
    static const QRegularExpression notWord(QStringLiteral("[^\\w\\x{4e00}-\\x{9fa5}]"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression runs(QStringLiteral("_+"));
    QString title = value;
    title.replace(notWord, QStringLiteral("_"));
    title.replace(runs, QStringLiteral("_"));
    qsizetype from = 0;
    qsizetype to = title.size();
    while (from < to && title.at(from) == QLatin1Char('_'))
        ++from;
    while (to > from && title.at(to - 1) == QLatin1Char('_'))
        --to;
    return title.mid(from, to - from);
}

// Splits at the last dot and keeps the dot with the extension: "clip.tar.gz" gives "clip.tar" and
// ".gz", ".bashrc" gives ".bashrc" and nothing.
std::pair<QString, QString> VideoCoverThread::split_extension(const QString &path)
{
    // Dots that open the file name do not start an extension.
    qsizetype lead = last_separator(path) + 1;
    while (lead < path.size() && path.at(lead) == QLatin1Char('.'))
        ++lead;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Covers a path without a dot (-1) and one whose last dot lies in a folder name: in
    // "/a.b/clip" the dot is at 2 and the name starts at 5.
    if (dot < lead)
        return {path, QString()};
    return {path.left(dot), path.mid(dot)};
}

// Drops the fraction, so 59.9 gives "00:59".
QString VideoCoverThread::_get_strtime(double duration)
{
    return minutes_seconds(static_cast<std::int64_t>(std::trunc(duration)));
}

// Unlike the utool function it calls, this one treats an unreadable length as an error and sets
// the final reason for it.
std::optional<double> VideoCoverThread::get_wav_duration(const QString &path)
{
    const auto [ok, seconds] = utool::get_wav_duration(path);
    if (ok)
        return seconds;
    m_error = kUnreadableAudio;
    m_errorFinal = true;
    return std::nullopt;
}

// Converts nothing: audio_path is the source file itself, beside its length in seconds and as
// text.
std::optional<ojson::Value> VideoCoverThread::_get_audio_16k(const QString &filepath)
{
    const std::optional<double> duration = get_wav_duration(filepath);
    if (!duration)
        return std::nullopt;
    namespace k = records::info::keys;
    return ojson::Value::object(
        {{k::duration, *duration}, {k::strtime, _get_strtime(*duration)}, {k::audio_path, filepath}});
}

void VideoCoverThread::job()
{
    m_error.clear();
    m_errorFinal = false;
    // Must be empty until _analyse() has a folder for this run, because the clean-up below deletes
    // whatever it names.
    draftdir.clear();
    std::optional<ojson::Value> info;
    try {
        // Exceptions are caught here so that they end in the error signal like other failures and
        // do not leave the thread function.
        info = _analyse();
    } catch (const std::exception &e) {
        dev_log(QStringLiteral("读取内容时失败") + QString::fromUtf8(e.what()));
        m_error = kReadFailed;
    } catch (...) {
        dev_log(QStringLiteral("读取内容时失败"));
        m_error = kReadFailed;
    }
    // A draft that will never be stored leaves no folder behind.
    if (!info && !draftdir.isEmpty())
        utool::delete_dir(draftdir);
    if (info)
        emit coverdone(*info);
    else
        emit error(m_error);
}

std::optional<ojson::Value> VideoCoverThread::_analyse()
{
    // Logs the specific cause but leaves only the general text in m_error.
    const auto fail = [this](const QString &why) -> std::optional<ojson::Value> {
        dev_log(QStringLiteral("读取内容时失败") + why);
        m_error = kReadFailed;
        return std::nullopt;
    };
    if (!upjson.contains(records::upjson::keys::filetype))
        return fail(QStringLiteral("：没有 filetype"));
    if (file_path.isEmpty())
        return fail(QStringLiteral("：没有 file_path"));
    filetype = records::upjson::filetype(upjson);
    // Without a slash the separator is at -1, so the name starts at 0 and the whole path is taken.
    base_name = file_path.mid(last_separator(file_path) + 1);
    std::tie(file_name, ext) = split_extension(base_name);
    // The time is part of the hashed text, so importing the same file again normally gives another
    // id and a separate draft folder.
    md5 = utool::get_md5(file_path + QStringLiteral(" - ") + ojson::float_repr(unix_time()));
    adddate = current_date_time().toString(records::info::adddate_format);
    title = sanitize_title(file_name);
    // Opened just to learn whether it can be read; a folder or an unreadable file fails here,
    // before a draft folder exists.
    QFile source(file_path);
    if (!QFileInfo(file_path).isFile() || !source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("：") + file_path);
    source.close();
    filesize = get_file_size(file_path).value_or(QString());
    // An unreadable subtitle file becomes no draft: its page would have nothing to show.
    static const QStringList subtitleExtensions{QStringLiteral(".srt"), QStringLiteral(".vtt")};
    // Goes by the extension and not by filetype, so a subtitle file handed in as audio is checked
    // too.
    if (subtitleExtensions.contains(ext.toLower()) && !_subtitle_readable())
        return std::nullopt;
    // Created after the checks above, so that a refused file needs no clean-up. From here on a
    // failure makes job() delete the folder.
    draftdir = utool::get_draftdir_path(filetype, md5);
    if (draftdir.isEmpty())
        return fail(QStringLiteral("：无法创建草稿目录"));
    if (filetype == records::flowdata::filetypes::subtitle)
        return _get_subtitle();
    if (filetype == records::flowdata::filetypes::audio)
        return _get_audio();
    // Any filetype other than subtitle and audio is handled as video.
    return _get_video();
}

// Logs a failed audio step under the name its builder passed; a name not matched here is logged as
// _get_video. The subtitle step also goes to the error report.
void VideoCoverThread::_step_failed(const QString &step)
{
    // A final reason describes a problem of the file itself and goes to the user without a log
    // line or report from here.
    if (m_errorFinal)
        return;
    if (step == QLatin1String("_get_subtitle")) {
        utool::up_error_log(utool::error_report(m_error), QStringLiteral("_get_subtitle"));
        dev_log(QStringLiteral("_get_subtitle 失败：") + m_error);
    } else if (step == QLatin1String("_get_audio")) {
        dev_log(QStringLiteral("_get_audio 失败：") + m_error);
    } else {
        dev_log(QStringLiteral("_get_video 失败") + m_error);
    }
}

// True means that the record can be used, with or without added data; false means that the step
// failed and the draft is dropped.
bool VideoCoverThread::_audio_step(ojson::Value &record)
{
    if (!records::upjson::splitaudio(upjson))
        return true;
    // The kind comes from the file and not from filetype. A file recognised as neither video nor
    // audio, which also covers an empty result, leaves the record as it is and counts as success.
    const std::optional<QString> kind = utool::check_media_type(file_path);
    std::optional<ojson::Value> result;
    if (kind == QLatin1String("video"))
        result = _extract_audio_fast(file_path, draftdir, &m_error);
    else if (kind == QLatin1String("audio"))
        result = _get_audio_16k(file_path);
    else
        return true;
    if (!result)
        return false;
    // Replaces the builder's duration and strtime where the step delivers them. For an audio file
    // of 59.6 s the rounded "01:00" from _get_audio() becomes the truncated "00:59".
    merge(record, *result);
    return true;
}

// `order` alone decides which keys the record holds and in what sequence; values in `own` win over
// the common ones. A key added to an order list therefore needs a value in one of the two.
ojson::Value VideoCoverThread::_record(const QStringList &order, const ojson::Value &own) const
{
    namespace k = records::info::keys;
    const ojson::Value common = ojson::Value::object({{k::md5, md5},
                                                      {k::title, title},
                                                      {k::file_path, file_path},
                                                      {k::filesize, filesize},
                                                      {k::adddate, adddate},
                                                      {k::base_name, base_name},
                                                      {k::draftdir, draftdir},
                                                      {k::ext, ext},
                                                      {k::file_name, file_name}});
    ojson::Value record = ojson::Value::object();
    for (const QString &key : order)
        record.insert(key, own.contains(key) ? own.value(key) : common.value(key));
    return record;
}

// Takes the record by value, so a failed step discards the copy and no half-filled record gets
// out.
std::optional<ojson::Value> VideoCoverThread::_with_audio_step(ojson::Value record, const QString &step)
{
    if (_audio_step(record))
        return record;
    _step_failed(step);
    return std::nullopt;
}

std::optional<ojson::Value> VideoCoverThread::_get_subtitle()
{
    namespace k = records::info::keys;
    static const QStringList order{k::md5,       k::title,    k::file_path, k::filesize, k::adddate,
                                   k::base_name, k::draftdir, k::ext,       k::file_name};
    dev_log(QStringLiteral("草稿目录地址：") + draftdir);
    return _with_audio_step(_record(order), QStringLiteral("_get_subtitle"));
}

// Loads the subtitles as a trial and keeps nothing but the verdict. A file that loads without a
// single row is refused as well.
bool VideoCoverThread::_subtitle_readable()
{
    using subtitlefiles::LoadResult;
    // A file of zero bytes is not given to the loader; the default result has to stand for it.
    const LoadResult loaded = QFileInfo(file_path).size() == 0 ? LoadResult{} : subtitlefiles::load_subtitle_file(file_path);
    if (loaded.ok() && !loaded.rows.isEmpty())
        return true;
    // The loader's own message is preferred, with the general read error as the substitute when it
    // gave none.
    m_error = loaded.message.isEmpty() ? subtitlefiles::read_failed : loaded.message;
    m_errorFinal = true;
    dev_log(QStringLiteral("字幕文件无法读取：") + file_path);
    return false;
}

// Calls the utool function and not the member of the same name, so an unknown length is no failure
// here: the record gets duration 0 and an empty time text.
std::optional<ojson::Value> VideoCoverThread::_get_audio()
{
    namespace k = records::info::keys;
    static const QStringList order{k::md5,       k::strtime,  k::title,    k::file_path, k::filesize, k::adddate,
                                   k::base_name, k::draftdir, k::duration, k::ext,       k::file_name};
    const auto [known, seconds] = utool::get_wav_duration(file_path);
    // This kind rounds its own duration text; the audio step's truncates.
    // A length that cannot be read (a subtitle file of the dubbing tools) is not shown as "00:00".
    const QString strtime = known ? minutes_seconds(static_cast<std::int64_t>(numeric::round_half_even(seconds))) : QString();
    dev_log(QStringLiteral("格式化时长: ") + strtime);
    dev_log(QStringLiteral("音频时长: ") + QString::number(seconds) + QStringLiteral(" 秒"));
    const ojson::Value own = ojson::Value::object(
        {{k::strtime, strtime}, {k::duration, known ? ojson::Value(seconds) : ojson::Value(0)}});
    return _with_audio_step(_record(order, own), QStringLiteral("_get_audio"));
}

std::optional<ojson::Value> VideoCoverThread::_get_video()
{
    namespace k = records::info::keys;
    static const QStringList order{k::md5,      k::title,    k::file_path, k::filesize, k::adddate,
                                   k::base_name, k::draftdir, k::ext,      k::file_name, k::videosize,
                                   k::fenbianlv, k::fps,      k::duration, k::strtime};
    // A video's size text stands under videosize.
    const ojson::Value own = ojson::Value::object({{k::filesize, QStringLiteral("0 MB")},
                                                   {k::videosize, filesize},
                                                   {k::fenbianlv, QString()},
                                                   {k::fps, 0},
                                                   {k::duration, 0},
                                                   {k::strtime, QString()}});
    ojson::Value record = _record(order, own);
    // With splitaudio the audio step is the one source of further values, and get_video_info() is
    // not called. For a file recognised as audio, the resolution-independent fields duration and
    // strtime are filled while fps stays 0.
    if (records::upjson::splitaudio(upjson))
        return _with_audio_step(record, QStringLiteral("_get_video"));
    // Overwrites the placeholders with what was found; keys it does not deliver keep the values
    // set above.
    merge(record, get_video_info(file_path));
    return record;
}
