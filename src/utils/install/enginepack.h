#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The engine pack as the web service describes it: the archive record `downitem`, the pack
// list {list, servicecode} and the update offer `upService`; and the folders the pack's
// download and installation use.
namespace records {

namespace downitem {
namespace keys {
inline constexpr char id[] = "id";
inline constexpr char filename[] = "filename";
inline constexpr char downtype[] = "downtype";
inline constexpr char tomove[] = "tomove";
inline constexpr char password[] = "password";
inline constexpr char topath[] = "topath";
inline constexpr char sha256[] = "sha256";
inline constexpr char done_path[] = "done_path";
}  // namespace keys

// The value of `downtype` of every item the install worker installs.
inline const QString kInstalled = QStringLiteral("dates");

QString id(const QVariantMap &item);
// The file's path in the dataset; nothing when the record holds no text there.
std::optional<QString> filename(const QVariantMap &item);
// Nothing when the key is missing (the installation then fails).
std::optional<QString> downtype(const QVariantMap &item);
// Set: move the file; else extract it as a 7z archive.
bool tomove(const QVariantMap &item);
QString password(const QVariantMap &item);
QString topath(const QVariantMap &item);
// The file's SHA-256 as the list gives it, lower case; empty when missing.
QString sha256(const QVariantMap &item);
std::optional<QString> done_path(const QVariantMap &item);
}  // namespace downitem

namespace packlist {
namespace keys {
inline constexpr char list[] = "list";
inline constexpr char servicecode[] = "servicecode";
}  // namespace keys
QVariantList list(const QVariantMap &pack);
// Nothing when missing or not a whole number.
std::optional<int> servicecode(const QVariantMap &pack);
// The pack's size in kilobytes, modeldownlist.disksize as in the update offer, when it is a number.
std::optional<double> disksize(const QVariantMap &pack);
}  // namespace packlist

namespace upservice {
// The offer's key in the start-up data.
inline constexpr char startup_key[] = "upService";
namespace keys {
inline constexpr char show[] = "show";
inline constexpr char list[] = "list";
inline constexpr char modeldownlist[] = "modeldownlist";
inline constexpr char disksize[] = "disksize";
}  // namespace keys
QVariantMap from_startup(const QVariantMap &app_data);
// The pack list the offer installs.
QVariantMap list(const QVariantMap &offer);
// modeldownlist.disksize, when it is a number.
std::optional<double> disksize(const QVariantMap &offer);
}  // namespace upservice

}  // namespace records

namespace enginepack {

// Temp below the data folder: the install worker's temporary folder. Empty without a data folder.
QString temp_dir();
// Temp/downservice: the download cache of the pack's files. Empty without a data folder.
QString download_cache_dir();
// The folder that receives an item: the engine folder itself for an empty `topath`, else that
// path below it. Nothing when `topath` would lead outside the engine folder.
std::optional<QString> install_target(const QString &servicedir, const QString &topath);

}  // namespace enginepack
