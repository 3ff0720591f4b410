#include "utils/media/soundfile.h"

#include "utils/media/wavchunks.h"

#include <QFile>

SoundFile::SoundFile(const QString &path) : SoundFile(path, SFM_READ, SF_INFO{}) {}

SoundFile::SoundFile(const QString &path, const SF_INFO &format) : SoundFile(path, SFM_WRITE, format) {}

SoundFile::SoundFile(const QString &path, int mode, const SF_INFO &format) : m_info(format)
{
    if (path.isEmpty())
        return;
    // A WAV whose chunk lengths do not add up can keep libsndfile's parser in a loop; such files
    // are left to ffmpeg, which runs in a child a stop can end.
    if (mode == SFM_READ && !utool::safe_for_sndfile(path))
        return;
    m_file = sf_open(QFile::encodeName(path).constData(), mode, &m_info);
}

SoundFile::~SoundFile()
{
    if (m_file)
        sf_close(m_file);
}

std::optional<double> SoundFile::seconds() const
{
    if (!m_file || m_info.samplerate <= 0)
        return std::nullopt;
    return double(m_info.frames) / double(m_info.samplerate);
}
