#pragma once

#include <QString>

#include <sndfile.h>

#include <memory>
#include <optional>

// One open libsndfile sound file, closed when the handle goes.
class SoundFile final {
public:
    // Opens path for reading; info() then describes the file. An empty path opens nothing, and
    // neither does a file that is not a plain file or whose WAV chunk structure does not hold.
    explicit SoundFile(const QString &path);
    // Creates (or truncates) path for writing in `format`. Every byte goes through the whole-file
    // writers' write(2) (platform::fileWrites()), so a full disk is told as the system tells it.
    SoundFile(const QString &path, const SF_INFO &format);
    ~SoundFile();
    SoundFile(const SoundFile &) = delete;
    SoundFile &operator=(const SoundFile &) = delete;

    explicit operator bool() const { return m_file != nullptr; }
    SNDFILE *get() const { return m_file; }
    const SF_INFO &info() const { return m_info; }
    // Length in seconds; nothing when the file is not open or has no rate.
    std::optional<double> seconds() const;
    // The system's reason (errno) for the first write that failed, 0 while none has.
    int write_error() const;
    // Closes the file, its header written last; false when a write failed (write_error() says why).
    bool close();
    struct Sink;  // where a written file's bytes go (soundfile.cpp)

private:
    SoundFile(const QString &path, int mode, const SF_INFO &format);

    SNDFILE *m_file = nullptr;
    SF_INFO m_info{};
    std::unique_ptr<Sink> m_sink;
};
