#pragma once

#include <QString>

#include <stdexcept>

namespace videoexport {

// A failure inside one export job, carrying the text the job's failure path reports. It never
// leaves the job that throws it.
class ExportFailure final : public std::runtime_error {
public:
    explicit ExportFailure(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

}  // namespace videoexport

namespace videoexport {

// The text of a failure caught in a job: an ExportFailure's own text, else what() as UTF-8.
inline QString failure_text(const std::exception &e)
{
    if (const auto *failure = dynamic_cast<const ExportFailure *>(&e))
        return failure->text();
    return QString::fromUtf8(e.what());
}

}  // namespace videoexport
