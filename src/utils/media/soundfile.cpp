#include "utils/media/soundfile.h"

#include <QFile>

SoundFile::SoundFile(const QString &path) : SoundFile(path, SFM_READ, SF_INFO{}) {}

SoundFile::SoundFile(const QString &path, const SF_INFO &format) : SoundFile(path, SFM_WRITE, format) {}

SoundFile::SoundFile(const QString &path, int mode, const SF_INFO &format) : m_info(format)
{
    if (!path.isEmpty())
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
