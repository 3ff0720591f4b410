/*
 * Settles where the engine, static files, drafts and outputs live, creates the first three and
 * publishes the paths in `appglobal`. up_service_path has to succeed before get_draftdir_path is
 * of use, since that one builds on appglobal.draftdir. Choices are kept in the settings:
 * up_service_path reads them, fills in defaults and writes them back, and up_last_path updates the
 * last folder. Failures meant for the user go through a replaceable notifier.
 */
#include "utils/media/folders.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/media/processutil.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>


namespace utool {

namespace {

const QString kAccessDenied = QStringLiteral("盘符无法写入，请不要选择网盘挂载盘或NAS盘");
const QString kCannotWrite = QStringLiteral("选择的目录无法写入，请重新选择目录");

// Being a local static, the function exists from the first use on, whichever file asks first.
// Until another is installed, messages go out as Qt warnings.
std::function<void(const QString &)> &notifier()
{
    static std::function<void(const QString &)> n = [](const QString &text) {
        qWarning("%s", text.toUtf8().constData());
    };
    return n;
}

struct FolderFailure {
    bool accessDenied = false;
    QString detail;
};

// mkpath says only yes or no; a denial is told apart by the nearest existing folder refusing writes.
bool makeFolder(const QString &path, FolderFailure *failure)
{
    if (QDir().mkpath(path))
        return true;
    QFileInfo probe(QFileInfo(path).absoluteFilePath());
    // Climbs to the nearest ancestor that exists: for /a/b/c with only /a present the probe goes
    // /a/b/c, /a/b, /a. The root is its own parent, and the second test ends the loop there.
    while (!probe.exists() && probe.absoluteFilePath() != probe.absolutePath())
        probe = QFileInfo(probe.absolutePath());
    failure->accessDenied = probe.exists() && probe.isDir() && !probe.isWritable();
    failure->detail = QStringLiteral("cannot create %1").arg(path);
    return false;
}

}  // namespace

void set_folder_failure_notifier(std::function<void(const QString &text)> n)
{
    // `n` must hold a callable, because up_service_path calls it without testing it.
    notifier() = std::move(n);
}

bool is_installed_version()
{
    const QString appDir = QDir::currentPath();
    dev_log(QStringLiteral("当前的app_dir运行目录：") + appDir);
    // With /opt/app/bin as the working folder, the file is looked for in /opt/app.
    const QString unins = QDir(QFileInfo(appDir).absolutePath()).filePath(QStringLiteral("unins000") + exe_suffix());
    dev_log(QStringLiteral("unins_exe路径：") + unins);
    return QFileInfo::exists(unins);
}

std::pair<bool, QString> validate_path_strict(const QString &path_str)
{
    static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9_\\-\\.]+$"));
    // cleanPath resolves ".." and doubled slashes before the split, and an empty path counts as
    // ".", which passes. "/data/My Files/x" splits into "data", "My Files" and "x" and yields
    // (false, "My Files") because of the space.
    const QString normalised = path_str.isEmpty() ? QStringLiteral(".") : QDir::cleanPath(path_str);
    const QStringList pieces = normalised.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (!allowed.match(piece).hasMatch())
            return {false, piece};
    }
    return {true, QStringLiteral("路径合法")};
}

bool up_service_path()
{
    FolderFailure failure;
    // Every failure below leaves through here: one message chosen by kind, then the stored root is
    // dropped so that the next call does not start from it again.
    const auto fail = [&]() {
        if (failure.accessDenied) {
            dev_log(QStringLiteral("无法写入"));
            notifier()(kAccessDenied);
        } else {
            dev_log(QStringLiteral("其他错误") + failure.detail);
            notifier()(kCannotWrite);
        }
        RegWindowSettings.removeValue(QLatin1String(settingkeys::servicepath));
        return false;
    };

    QString root = settingText(settingkeys::servicepath);
    // Noted before `root` is filled in, as the two cases can't be told apart afterwards.
    const bool automatic = root.isEmpty();
    // Unchosen, the engine lives in the data folder: never at a place the user did not pick, such
    // as the root of whichever volume has the most room.
    if (automatic)
        root = appglobal.APPDATA;
    const QString cwd = QDir::currentPath();
    // A working folder with its own engine replaces a stored root as well as the default, and
    // skips the character check.
    if (QFileInfo::exists(QDir(cwd).filePath(QStringLiteral("service/veskversion.ini")))) {
        root = cwd;
    } else if (automatic) {
        // The engine refuses other characters in its paths; an automatic root is held to the same rule.
        const auto [valid, piece] = validate_path_strict(root);
        if (!valid) {
            failure.detail = QStringLiteral("engine root component not allowed: ") + piece;
            return fail();
        }
    }
    // An empty data folder passes the check above as ".", and QDir would then place "service"
    // relative to the current folder; it is stopped here instead.
    if (root.isEmpty()) {
        failure.detail = QStringLiteral("no data folder");
        return fail();
    }

    appglobal.servicedir = QDir(root).filePath(QStringLiteral("service"));
    if (!makeFolder(appglobal.servicedir, &failure))
        return fail();
    appglobal.servicversion = QDir(appglobal.servicedir).filePath(QStringLiteral("veskversion.ini"));
    if (QFileInfo::exists(appglobal.servicversion))
        appglobal.serviceisdown = true;
    // These two lie in the data folder whichever root the engine got.
    appglobal.staticdir = QDir(appglobal.APPDATA).filePath(QStringLiteral("static"));
    appglobal.draftdir = QDir(appglobal.APPDATA).filePath(QStringLiteral("draft"));
    if (!makeFolder(appglobal.staticdir, &failure) || !makeFolder(appglobal.draftdir, &failure))
        return fail();

    const QString lastPath = settingText(settingkeys::last_path);
    appglobal.last_path =
        lastPath.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : lastPath;

    QString outputs = settingText(settingkeys::outputs);
    if (outputs.isEmpty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty()) {
            failure.detail = QStringLiteral("no Documents folder");
            return fail();
        }
        outputs = QDir(documents).filePath(QStringLiteral("VeskAI"));
        // The default is stored right away, so the next run reads this folder back instead of
        // deriving it again.
        RegWindowSettings.setValue(QLatin1String(settingkeys::outputs), outputs);
    }
    appglobal.outputs = QFileInfo(outputs).absoluteFilePath();

    // Written last, so that only a root whose folders could be made is kept. From then on it
    // counts as chosen, and the next call no longer takes the automatic branch.
    RegWindowSettings.setValue(QLatin1String(settingkeys::servicepath), root);
    appglobal.app_is_install = is_installed_version();
    return true;
}

QString get_draftdir_path(const QString &filetype, const QString &id)
{
    static const QRegularExpression draftId(QStringLiteral("^[0-9a-f]{32}$"));
    // An id holding a slash or ".." does not match, so it cannot lead out of the section folder.
    if (!draftId.match(id).hasMatch())
        return {};
    const QString section = QDir(appglobal.draftdir).filePath(filetype);
    // mkpath below accepts a section folder that exists, while mkdir fails on an existing draft
    // folder; that difference guarantees a new one.
    const QString dir = QDir(section).filePath(id);
    // A folder that could not be made, or one that was there already, is no new draft's folder:
    // the caller must not store it.
    return QDir().mkpath(section) && QDir().mkdir(dir) ? dir : QString();
}

void up_last_path(const QString &file_path)
{
    const qsizetype sep = file_path.lastIndexOf(QLatin1Char('/'));
    // "/home/a.srt" gives "/home" and "a.srt" gives an empty folder. For "/a.srt" the separator is
    // at 0 and left(0) would be empty, so the root is named outright. After an empty value is
    // stored, up_service_path falls back to the desktop.
    const QString folder = sep < 0 ? QString() : sep == 0 ? QStringLiteral("/") : file_path.left(sep);
    appglobal.last_path = folder;
    RegWindowSettings.setValue(QLatin1String(settingkeys::last_path), folder);
}

}  // namespace utool
