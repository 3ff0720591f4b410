#pragma once

#include <QString>

#include <optional>

// The user's own voice samples: 16 kHz mono copies in the folder "mysound" of the draft root,
// one file per save, named by 32 hex digits so that no voice name reaches the file system.
namespace utool {

QString voice_folder();

// A new path in the voice folder: the MD5 of `name` followed by the current Unix time as a float.
QString new_voice_sample_path(const QString &name);

// Converts `input` into a new sample of the voice folder (created when missing) and gives its
// path; nothing when the conversion failed, with the user's text in `failure`: "音频文件转换16k失败",
// and its cause when one is known (a full disk, a file-size limit, a moved input).
std::optional<QString> store_voice_sample(const QString &input, const QString &name, QString *failure);

}  // namespace utool
