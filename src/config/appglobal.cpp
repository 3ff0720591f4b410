/*
 * Holds the single AppGlobal instance and generates the accessors for the fields that a worker
 * thread also writes.
 */
#include "config/appglobal.h"

#include <QMutexLocker>

AppGlobal &appGlobal()
{
    // Built on the first call, which C++ makes safe against concurrent first calls.
    static AppGlobal instance;
    return instance;
}

// The getter returns a copy made under the lock, so a caller never watches a value change. One
// mutex serves all the fields generated here.
#define LOCKED_FIELD(getter, setter, type, member)          \
    type AppGlobal::getter() const                          \
    {                                                       \
        QMutexLocker guard(&m_lock);                        \
        return member;                                      \
    }                                                       \
    void AppGlobal::setter(const type &v)                   \
    {                                                       \
        QMutexLocker guard(&m_lock);                        \
        member = v;                                         \
    }

LOCKED_FIELD(draftdirsize, set_draftdirsize, QString, m_draftdirsize)
LOCKED_FIELD(outputsize, set_outputsize, QString, m_outputsize)
LOCKED_FIELD(modelsize, set_modelsize, QString, m_modelsize)
LOCKED_FIELD(chinese_fonts, set_chinese_fonts, QStringList, m_chinese_fonts)
LOCKED_FIELD(video_encoder, set_video_encoder, std::optional<VideoEncoder>, m_video_encoder)

#undef LOCKED_FIELD
