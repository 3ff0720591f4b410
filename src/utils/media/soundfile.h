#pragma once

#include <QString>

#include <sndfile.h>

#include <optional>

// One open libsndfile sound file, closed when the handle goes.
class SoundFile final {
public:
    // Opens path for reading; info() then describes the file. An empty path opens nothing, and
    // neither does a file that is not a plain file or whose WAV chunk structure does not hold.
    explicit SoundFile(const QString &path);
    // Creates (or truncates) path for writing in `format`.
    SoundFile(const QString &path, const SF_INFO &format);
    ~SoundFile();
    SoundFile(const SoundFile &) = delete;
    SoundFile &operator=(const SoundFile &) = delete;

    explicit operator bool() const { return m_file != nullptr; }
    SNDFILE *get() const { return m_file; }
    const SF_INFO &info() const { return m_info; }
    // Length in seconds; nothing when the file is not open or has no rate.
    std::optional<double> seconds() const;

private:
    SoundFile(const QString &path, int mode, const SF_INFO &format);

    SNDFILE *m_file = nullptr;
    SF_INFO m_info{};
};
