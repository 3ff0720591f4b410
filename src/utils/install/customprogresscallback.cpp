/*
 * Turns a running count of finished archive members into a percentage, which it emits on a bus
 * signal and writes to the log.
 */
#include "utils/install/customprogresscallback.h"

#include "bus/downmodelbus.h"
#include "config/devlog.h"

CustomProgressCallback::CustomProgressCallback(int index_, int total_files_) : index(index_), total_files(total_files_)
{
}

void CustomProgressCallback::report_end(const QString &processing_file, qint64)
{
    ++extracted_files;
    // Without a known total the result is 100 instead of a division by zero; 3 of 8 members give
    // "37.50".
    const double percent = total_files > 0 ? double(extracted_files) / double(total_files) * 100.0 : 100.0;
    emit downmodelBus.zip_pros(index, QString::asprintf("%.2f", percent));
    dev_log(QStringLiteral("进度: %1/%2 (%3%) - 已解压: %4")
                .arg(extracted_files)
                .arg(total_files)
                .arg(QString::asprintf("%.1f", percent), processing_file));
}
