/*
 * Converts media to 16 kHz mono WAV, measures lengths, tells video from audio and writes artist
 * and title into WAV files. ffmpeg and ffprobe run as child processes located by ffmpeg_tool, and
 * libmagic is looked up at run time, so each of them may be absent. Questions go from the most
 * direct source to the weakest: a length from the sound header, then ffprobe; a kind from the
 * content, then the extension sets, then Qt's MIME table. Conversions and tagged files replace
 * their target only once they are complete.
 */
#include "utils/media/mediautil.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "platform/lazylibrary.h"
#include "platform/partialfile.h"
#include "utils/media/childprocess.h"
#include "utils/media/ffmpegoutput.h"
#include "utils/media/fileutil.h"
#include "utils/media/processutil.h"
#include "utils/media/soundfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QStringEncoder>

#include <magic.h>

#include <filesystem>
#include <memory>

namespace utool {

namespace {

// Entries are lower case with their dot, the form check_media_type cuts from a name; any other
// spelling would not be found.
const QSet<QString> EXT_VIDEO_MAP = {".3gp", ".mp4", ".m4v", ".rmvb", ".m2ts", ".mov", ".mpeg", ".avi",
                                     ".mpg", ".vob", ".flv", ".wmv", ".rm",   ".mkv",  ".ts",  ".webm"};
const QSet<QString> EXT_AUDIO_MAP = {".m4a", ".aac", ".wav", ".flac", ".mp3", ".wma",
                                     ".opus", ".midi", ".ogg", ".ape", ".alac", ".mid"};

constexpr int kProbeTimeoutMs = 60000;

// Other families, such as "image/png", give an empty string, which check_media_type takes as
// undecided before it tries its next source.
QString kindOfMime(const QString &mime)
{
    if (mime.startsWith(QLatin1String("video/")))
        return QStringLiteral("video");
    if (mime.startsWith(QLatin1String("audio/")))
        return QStringLiteral("audio");
    return {};
}

// The content sniffer's calls, looked up on the first file that needs them; all null when the
// library is missing, and a file is then told by its name alone.
struct Sniffer {
    decltype(&magic_open) open = nullptr;
    decltype(&magic_close) close = nullptr;
    decltype(&magic_load) load = nullptr;
    decltype(&magic_file) file = nullptr;
};

const Sniffer &sniffer_calls()
{
    // Initialised once, even when two threads make the first call together. The library object is
    // static too, so that it outlives the pointers taken from it.
    static const Sniffer calls = [] {
        static const LazyLibrary library("libmagic.so.1");
        Sniffer found{library.function<decltype(magic_open)>("magic_open"),
                      library.function<decltype(magic_close)>("magic_close"),
                      library.function<decltype(magic_load)>("magic_load"),
                      library.function<decltype(magic_file)>("magic_file")};
        // One missing function clears all four, so a caller needs to test only `open`.
        if (!found.open || !found.close || !found.load || !found.file) {
            dev_log(QStringLiteral("file-type check unavailable: ") + library.error());
            found = {};
        }
        return found;
    }();
    return calls;
}

QString sniffMime(const QString &path)
{
    const Sniffer &calls = sniffer_calls();
    if (!calls.open)
        return {};
    // Each call opens its own cookie, since one cookie must not serve two threads at once, and the
    // unique_ptr closes it on every return. MAGIC_SYMLINK makes a link report its target's type.
    std::unique_ptr<magic_set, decltype(calls.close)> cookie(calls.open(MAGIC_MIME_TYPE | MAGIC_SYMLINK), calls.close);
    if (!cookie || calls.load(cookie.get(), nullptr) != 0)
        return {};
    const char *mime = calls.file(cookie.get(), QFile::encodeName(path).constData());
    // The text belongs to the cookie, so it is copied into a QString before the cookie closes.
    return mime ? QString::fromLatin1(mime) : QString();
}

// WAV headers give the length directly; everything else, a WAV with stray chunk lengths included,
// goes to ffprobe.
std::optional<double> wavLength(const QString &path)
{
    const SoundFile f(path);
    const std::optional<double> seconds = f.seconds();
    if (!seconds)
        return std::nullopt;
    // The mask strips the sample encoding, so 16-bit and float WAV files compare alike.
    const int major = f.info().format & SF_FORMAT_TYPEMASK;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64 && major != SF_FORMAT_W64)
        return std::nullopt;
    return seconds;
}

// Tells two kinds of failure apart: a missing ffprobe or a run that did not end sets `error`,
// while a bad exit code or an unreadable answer returns none and leaves it untouched.
// get_wav_duration chooses its log line by that. `error` must not be null.
std::optional<double> probeLength(const QString &path, QString *error)
{
    const QString ffprobe = ffmpeg_tool(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty()) {
        *error = QStringLiteral("ffprobe not found");
        return std::nullopt;
    }
    const ChildRun run = run_child(ffprobe,
                                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                    QStringLiteral("format=duration"), QStringLiteral("-of"),
                                    QStringLiteral("default=noprint_wrappers=1:nokey=1"), QFileInfo(path).absoluteFilePath()},
                                   kProbeTimeoutMs);
    if (!run.ended()) {
        *error = run.failure;
        return std::nullopt;
    }
    if (!run.ok())
        return std::nullopt;
    bool ok = false;
    const double seconds = QString::fromUtf8(run.output).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return seconds;
}

QByteArray gbkDroppingUnencodable(const QString &text)
{
    QByteArray out;
    // Goes by whole code points with a fresh encoder for each, so a character GBK lacks is dropped
    // alone and its error does not carry over to the next. An emoji between "A" and "B" leaves
    // "AB".
    for (const uint cp : text.toUcs4()) {
        const char32_t c = cp;
        QStringEncoder encoder("GBK");
        const QByteArray bytes = encoder.encode(QString::fromUcs4(&c, 1));
        if (!encoder.hasError())
            out += bytes;
    }
    return out;
}

// Lowest byte first, as RIFF sizes are stored: 300 (0x12C) becomes 2C 01 00 00.
void appendU32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// The engine's own copy wins over the one on PATH, but only if it can be executed. While
// servicedir is unset, only PATH is searched. The result is empty when neither has the program,
// and callers must test for that.
QString ffmpeg_tool(const QString &name)
{
    const QString program = name + exe_suffix();
    if (!appglobal.servicedir.isEmpty()) {
        const QFileInfo bundled(QDir(QDir(appglobal.servicedir).filePath(QStringLiteral("ffmpeg"))).filePath(program));
        if (bundled.isFile() && bundled.isExecutable())
            return bundled.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(program);
}

std::optional<QString> convert_to_16k_and_get_duration(const QString &input_path, const QString &output_path,
                                                       const std::atomic_bool *stop, QString *error)
{
    const auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QElapsedTimer timer;
    timer.start();
    dev_log(QStringLiteral("开始转换16000kHz:") + input_path);
    const QString ffmpeg = ffmpeg_tool(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        dev_log(QStringLiteral("转换16k音频失败：ffmpeg not found"));
        return failed(QStringLiteral("ffmpeg not found"));
    }
    const QFileInfo out(output_path);
    // ffmpeg writes here first, so `output_path` changes only after a complete run. The extension
    // is not ".wav", hence the explicit "-f wav" below. The path must stay the last argument,
    // because run_ffmpeg_child takes that one as the output when it reads the log.
    const QString partial = partialfile::path_for(out.absoluteFilePath());
    // Absolute paths, so no file name is read as a protocol or an option. The length of a conversion
    // follows the source, so it has no time limit; a stop ends it.
    const ChildRun run = run_ffmpeg_child(ffmpeg,
                                   {QStringLiteral("-y"), QStringLiteral("-i"), QFileInfo(input_path).absoluteFilePath(),
                                    QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1"),
                                    QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"),
                                    QStringLiteral("wav"), partial},
                                   -1, stop);
    // Asked before ok(): a run that did not end has its reason in `failure`, one that ended badly
    // is explained by error_text(). Both exits remove the partial file.
    if (!run.ended()) {
        dev_log(QStringLiteral("转换16k音频失败：") + run.failure);
        QFile::remove(partial);
        return failed(run.failure);
    }
    if (!run.ok()) {
        dev_log(QStringLiteral("FFmpeg 转码失败: ") + run.error_text());
        QFile::remove(partial);
        return failed(run.error_text());
    }
    std::error_code ec;
    // Replaces an earlier output in one step; QFile::rename would refuse while one exists.
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(out.absoluteFilePath()).toStdString(), ec);
    if (ec || !QFileInfo::exists(output_path)) {
        dev_log(QStringLiteral("转换16k音频失败：") + QString::fromStdString(ec.message()));
        QFile::remove(partial);
        return failed(QString::fromStdString(ec.message()));
    }
    const QString stars(50, QLatin1Char('*'));
    dev_log(stars + QStringLiteral("\n转换16k音频成功:\n") + input_path + QStringLiteral(" >> ") + output_path
            + QStringLiteral("\n耗时：") + QString::number(timer.elapsed() / 1000.0) + QLatin1Char('\n') + stars);
    return output_path;
}

// The first value tells whether the second counts: each failure gives {false, 0}, and a length of
// 0 can also be a real answer.
std::pair<bool, double> get_wav_duration(const QString &file_path)
{
    if (file_path.isEmpty())
        return {false, 0};
    if (const auto wav = wavLength(file_path))
        return {true, *wav};
    QString error;
    if (const auto probed = probeLength(file_path, &error))
        return {true, *probed};
    if (!error.isEmpty())
        dev_log(QStringLiteral("读取音频时长出错: ") + error);
    else
        dev_log(QStringLiteral("无法读取音频时长: ") + file_path);
    return {false, 0};
}

std::optional<QString> check_media_type(const QString &file_path)
{
    if (file_path.isEmpty() || !QFileInfo(file_path).isFile())
        return std::nullopt;
    // Content goes first, so a video that was named "a.mp3" is still reported as video.
    const QString sniffed = kindOfMime(sniffMime(file_path));
    if (!sniffed.isEmpty())
        return sniffed;
    const QString name = QFileInfo(file_path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Clip.MP4" has its dot at 4 and gives ".mp4". A dot at 0, as in ".mp4", marks a hidden file
    // without an extension and gives nothing.
    const QString ext = dot > 0 ? name.mid(dot).toLower() : QString();
    if (EXT_VIDEO_MAP.contains(ext))
        return QStringLiteral("video");
    if (EXT_AUDIO_MAP.contains(ext))
        return QStringLiteral("audio");
    // Matches by name only, for extensions that neither set lists.
    const QString guessed = kindOfMime(QMimeDatabase().mimeTypeForFile(file_path, QMimeDatabase::MatchExtension).name());
    if (!guessed.isEmpty())
        return guessed;
    return std::nullopt;
}

// Builds a LIST chunk of type INFO and inserts it ahead of the file's other chunks. The whole file
// is held in memory meanwhile. False means that the file was not changed, be it for lack of any
// text, a header that does not fit or a failed read or write.
bool inject_wav_riff_info(const QString &file_path, const QString &artist, const QString &title)
{
    if (artist.isEmpty() && title.isEmpty())
        return false;
    QByteArray subchunks;
    for (const auto &[id, text] : {std::pair{"IART", artist}, std::pair{"INAM", title}}) {
        if (text.isEmpty())
            continue;
        // The value ends in a null byte, and chunks must have an even length: "abc" makes 4 bytes,
        // while "ab" makes 3 and gets a second null. The size written below includes these bytes.
        QByteArray data = gbkDroppingUnencodable(text) + '\0';
        if (data.size() % 2)
            data += '\0';
        subchunks += id;
        appendU32(subchunks, static_cast<quint32>(data.size()));
        subchunks += data;
    }
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly)) {
        dev_log(QStringLiteral("处理文件失败 [") + file_path + QStringLiteral("]: ") + file.errorString());
        return false;
    }
    QByteArray content = file.readAll();
    file.close();
    // Bytes 0 to 3 hold "RIFF", 4 to 7 the size and 8 to 11 "WAVE"; the first chunk starts at 12,
    // where the list goes in.
    if (content.size() < 12 || content.mid(0, 4) != "RIFF" || content.mid(8, 4) != "WAVE")
        return false;
    QByteArray list = "LIST";
    // The 4 stands for "INFO", which counts as part of the list's data. A title "ab" alone makes a
    // sub-chunk of 4 + 4 + 4 = 12 bytes, so the size is 16 and the whole list takes 24.
    appendU32(list, static_cast<quint32>(4 + subchunks.size()));
    list += "INFO";
    list += subchunks;
    content.insert(12, list);
    QByteArray riffSize;
    // Taken after the insertion, as it must cover the new chunk; it leaves out the 8 bytes of
    // "RIFF" and the size itself. A file of 1044 bytes grows by 24 to 1068 and stores 1060.
    appendU32(riffSize, static_cast<quint32>(content.size() - 8));
    content.replace(4, 4, riffSize);
    QString error;
    if (!save_file_atomically(file_path, content, &error)) {
        dev_log(QStringLiteral("处理文件失败 [") + file_path + QStringLiteral("]: ") + error);
        return false;
    }
    return true;
}

}  // namespace utool
