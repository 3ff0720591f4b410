#pragma once

#include <QString>

#include <optional>

struct RandFilenameArgs {
    QString name{};                 // prefix
    QString ext = QStringLiteral("txt");
    bool temp = false;              // place it in the work folder
    bool documents = false;         // else in ~/Documents/VeskAI
    std::optional<QString> workdir{}; // work folder for temp; none means utils_app.temppath
};

// name + a random version-4 UUID + "." + ext; a full path when temp or documents is set, the
// folder created. Nothing when the folder cannot be made or no work folder is known.
std::optional<QString> get_rand_filename(const RandFilenameArgs &args = {});
