#include "utils/media/soundfile.h"

#include "platform/wholefile.h"
#include "utils/media/wavchunks.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The descriptor a written file's bytes go to, and the first failure of a write to it.
struct SoundFile::Sink {
    int fd = -1;
    int error = 0;
};

namespace {

sf_count_t sink_length(void *user)
{
    struct stat st {};
    return ::fstat(static_cast<SoundFile::Sink *>(user)->fd, &st) == 0 ? sf_count_t(st.st_size) : -1;
}

sf_count_t sink_seek(sf_count_t offset, int whence, void *user)
{
    return ::lseek(static_cast<SoundFile::Sink *>(user)->fd, off_t(offset), whence);
}

sf_count_t sink_read(void *ptr, sf_count_t count, void *user)
{
    const ssize_t n = ::read(static_cast<SoundFile::Sink *>(user)->fd, ptr, size_t(count));
    return n < 0 ? 0 : sf_count_t(n);
}

sf_count_t sink_write(const void *ptr, sf_count_t count, void *user)
{
    auto *sink = static_cast<SoundFile::Sink *>(user);
    // After a failure nothing more is written: the file is lost either way, and the first reason
    // is the one to tell.
    if (sink->error != 0)
        return 0;
    sink->error = platform::writeAll(sink->fd, static_cast<const char *>(ptr), qint64(count));
    return sink->error == 0 ? count : 0;
}

sf_count_t sink_tell(void *user)
{
    return ::lseek(static_cast<SoundFile::Sink *>(user)->fd, 0, SEEK_CUR);
}

}  // namespace

SoundFile::SoundFile(const QString &path) : SoundFile(path, SFM_READ, SF_INFO{}) {}

SoundFile::SoundFile(const QString &path, const SF_INFO &format) : SoundFile(path, SFM_WRITE, format) {}

SoundFile::SoundFile(const QString &path, int mode, const SF_INFO &format) : m_info(format)
{
    if (path.isEmpty())
        return;
    if (mode == SFM_READ) {
        // A WAV whose chunk lengths do not add up can keep libsndfile's parser in a loop; such
        // files are left to ffmpeg, which runs in a child a stop can end.
        if (utool::safe_for_sndfile(path))
            m_file = sf_open(QFile::encodeName(path).constData(), mode, &m_info);
        return;
    }
    m_sink = std::make_unique<Sink>();
    m_sink->fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_sink->fd < 0) {
        m_sink->error = errno;
        return;
    }
    static SF_VIRTUAL_IO io{sink_length, sink_seek, sink_read, sink_write, sink_tell};
    m_file = sf_open_virtual(&io, SFM_WRITE, &m_info, m_sink.get());
}

SoundFile::~SoundFile() { close(); }

bool SoundFile::close()
{
    if (m_file) {
        sf_close(m_file);
        m_file = nullptr;
    }
    if (m_sink && m_sink->fd >= 0) {
        if (::close(m_sink->fd) != 0 && m_sink->error == 0)
            m_sink->error = errno;
        m_sink->fd = -1;
    }
    return write_error() == 0;
}

int SoundFile::write_error() const { return m_sink ? m_sink->error : 0; }

std::optional<double> SoundFile::seconds() const
{
    if (!m_file || m_info.samplerate <= 0)
        return std::nullopt;
    return double(m_info.frames) / double(m_info.samplerate);
}
