#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The per-user settings of the program. Every call reads or writes the store afresh (no cache),
// so a value saved by one page is seen at once by every other reader.
//
// Kinds: a whole number (true/false count as 1/0) stays a number (qint64, 0 .. 4294967295),
// a text stays text, bytes stay bytes; any other value (a fraction) is stored as its text form.
// Reading never converts between kinds. Empty stored bytes read back as an invalid QVariant
// ("nothing"), not as the default.
class toolRegSetting final {
public:
    explicit toolRegSetting(QObject *parent = nullptr, const QString &application = QStringLiteral("WindowSettings"));

    QString default_name;
    QString application;
    QString registry_path;

    QVariant getValue(const QString &key, const QVariant &defaultValue = QVariant()) const;
    // False (and `error` set) when the value cannot be stored: a number outside 0 .. 4294967295,
    // or a store that refuses the write.
    bool setValue(const QString &key, const QVariant &value, QString *error = nullptr) const;

    // Protected text settings (token, API key, prompts). A value stored in plain form by an earlier
    // version is still read, and is stored protected on that first read. Stored bytes that neither
    // unprotect nor decode as UTF-8 read as absent (the default).
    QVariant getValueDecode(const QString &key, const QVariant &defaultValue = QVariant()) const;
    bool setValueDecode(const QString &key, const QVariant &value, QString *error = nullptr) const;

    bool removeValue(const QString &key, QString *error = nullptr) const;
    bool clearSettings(QString *error = nullptr) const;
    QVariantMap get_all_settings() const;

    // Both paths are built at each call, so no use during static initialisation can fix them early.
    QString storeFile() const;
    QString keyFile() const;

    // Once at start, before the store is used: removes temporary files of killed saves, moves a
    // damaged file aside so a fresh store starts, and takes in once what earlier builds left at the
    // configuration folder's root (they named no vendor folder).
    struct Upkeep {
        int adopted = 0;       // values found at the old place; those ours lacked were added
        QString damagedAside;  // where the damaged store file was moved; empty when it was sound
        QString error;         // what could not be done
        QString lockUnavailable;       // the file system gives no lock: why; changes are this process's only
        QStringList unreadableValues;  // names of the values that could not be read and were left out
    };
    Upkeep upkeepAtStart() const;
};

// The program's one store.
toolRegSetting &regWindowSettings();
inline toolRegSetting &RegWindowSettings = regWindowSettings();

// The program-wide table of settings keys. Every reader and writer uses these names, kinds and defaults.
namespace settingkeys {

enum class Kind { ProtectedText, Number, Text, Bytes };

struct Key {
    const char *name;
    Kind kind;
    const char *meaning;
};

inline constexpr char token[] = "token";
inline constexpr char deepseekapi[] = "deepseekapi";
inline constexpr char trans_prompt[] = "trans_prompt";
inline constexpr char correct_prompt[] = "correct_prompt";
inline constexpr char llm_model[] = "llm_model";
inline constexpr char trans_batch_size[] = "trans_batch_size";
inline constexpr char trans_fulltext_chars[] = "trans_fulltext_chars";
inline constexpr char theme[] = "theme";
inline constexpr char windowWidth[] = "windowWidth";
inline constexpr char windowHeight[] = "windowHeight";
inline constexpr char isfull[] = "isfull";
inline constexpr char servicecode[] = "servicecode";
inline constexpr char servicepath[] = "servicepath";
inline constexpr char outputs[] = "outputs";
inline constexpr char last_path[] = "last_path";
inline constexpr char gpusize[] = "gpusize";
inline constexpr char gpuinfo[] = "gpuinfo";
inline constexpr char asrstarttime[] = "asrstarttime";
inline constexpr char modelsize[] = "modelsize";
inline constexpr char outputsize[] = "outputsize";
inline constexpr char draftdirsize[] = "draftdirsize";
inline constexpr char servicecore[] = "servicecore";
// Moved out of code: the address opened by openUrl() without an argument.
inline constexpr char website[] = "website";
inline constexpr char update_pubkey[] = "update_pubkey";
inline constexpr char update_download_page[] = "update_download_page";
inline constexpr char voicelist_dir[] = "voicelist_dir";
inline constexpr char deepseek_console[] = "deepseek_console";
inline constexpr char ytdlp_path[] = "ytdlp_path";
inline constexpr char downvideo_dir[] = "downvideo_dir";
inline constexpr char video_export_folder[] = "video_export_folder";
inline constexpr char video_export_title[] = "video_export_title";
inline constexpr char video_export_vid[] = "video_export_vid";

// Defaults the readers give.
inline constexpr int default_llm_model = 0;
inline constexpr int default_trans_batch_size = 100;
// Characters of whole text a translation request carries at most: with the prompt and a batch
// of rows it stays well inside a 64k-token context, whatever the language.
inline constexpr int default_trans_fulltext_chars = 20000;
inline constexpr char default_theme[] = "Light";
inline constexpr int default_windowWidth = 1422;
inline constexpr int default_windowHeight = 880;
inline constexpr int default_isfull = 0;
inline constexpr int default_servicecode = 0;
inline constexpr int default_gpusize = 0;
inline constexpr int default_servicecore = 0;
// The maker's release key: every update installer carries a detached signature made with it.
inline constexpr char default_update_pubkey[] = "-----BEGIN PUBLIC KEY-----\n"
                                               "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEE8bDDNKF0U1Pc+8bFR7HJRheIENL\n"
                                               "SFIF8cf3nc2VKj7R5ULhLawMUsyc3ReWKtGlX3vsOH333HLLVRZgsCjX9w==\n"
                                               "-----END PUBLIC KEY-----\n";
inline constexpr char default_update_download_page[] = "https://www.veskai.com/download?from=main-updata-error";
inline constexpr char default_deepseek_console[] = "https://platform.deepseek.com/api_keys";
// Where Debian's yt-dlp package puts the program.
inline constexpr char default_ytdlp_path[] = "/usr/bin/yt-dlp";

inline constexpr Key table[] = {
    {token, Kind::ProtectedText, "log-in token of the start-up answer's userInfo"},
    {deepseekapi, Kind::ProtectedText, "the user's online language-model API key, trimmed; removed when saved empty"},
    {trans_prompt, Kind::ProtectedText, "the user's own translation prompt"},
    {correct_prompt, Kind::ProtectedText, "the user's own proofreading prompt"},
    {llm_model, Kind::Number, "position of the chosen model in llmconfig's model list"},
    {trans_batch_size, Kind::Number, "subtitle rows per language-model request"},
    {trans_fulltext_chars, Kind::Number, "characters of the whole text a translation request carries at most"},
    {theme, Kind::Text, "\"DARK\" or \"LIGHT\"; absent until the first start has finished"},
    {windowWidth, Kind::Number, "main window width in its normal state"},
    {windowHeight, Kind::Number, "main window height in its normal state"},
    {isfull, Kind::Number, "1 when the main window was last full screen or maximised"},
    {servicecode, Kind::Number, "version code of the installed engine pack"},
    {servicepath, Kind::Text, "engine root; the engine folder is its sub-folder service"},
    {outputs, Kind::Text, "default output folder of exports"},
    {last_path, Kind::Text, "folder of the file last chosen in a file dialog"},
    {gpusize, Kind::Number, "total GPU memory in whole GB"},
    {gpuinfo, Kind::Bytes, "the GPU record as Base64 text"},
    {asrstarttime, Kind::Text, "Unix time with fraction of the first transcription since last removed"},
    {modelsize, Kind::Text, "size text of the engine folder"},
    {outputsize, Kind::Text, "size text of the output folder"},
    {draftdirsize, Kind::Text, "size text of the per-user data folder"},
    {servicecore, Kind::Number, "port of the asynchronous request helper"},
    {website, Kind::Text, "the maker's web site"},
    {update_pubkey, Kind::Text, "PEM public key that an update installer's detached signature must verify against"},
    {update_download_page, Kind::Text, "the maker's download page, opened when an update cannot be installed"},
    {voicelist_dir, Kind::Text, "voice gallery folder of a developer run; the engine folder's voicelist when not set"},
    {deepseek_console, Kind::Text, "the online language-model service's developer console, where a user makes an API key"},
    {ytdlp_path, Kind::Text, "absolute path of the video downloader (developer build)"},
    {downvideo_dir, Kind::Text, "default folder of video downloads; empty: the user's download folder"},
    {video_export_folder, Kind::Text, "folder the video export dialog was last given; empty: the output folder"},
    {video_export_title, Kind::Text, "title the video export dialog was last given, for the draft video_export_vid"},
    {video_export_vid, Kind::Text, "vid of the draft whose export video_export_title names"},
};

bool isProtected(const QString &key);

}  // namespace settingkeys
