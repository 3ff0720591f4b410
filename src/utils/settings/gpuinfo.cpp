#include "utils/settings/gpuinfo.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/media/childprocess.h"
#include "utils/numeric.h"
#include "utils/settings/regsettings.h"

#include <QElapsedTimer>
#include <QStringDecoder>

#include <cmath>

namespace utool {

namespace {

// nvidia-smi can hang on a wedged driver; a query that takes longer counts as failed.
constexpr int kQueryTimeoutMs = 15000;

QString sizeText(double size)
{
    return ojson::float_repr(size);
}

}  // namespace

ojson::Value GpuRecord::toJson() const
{
    // The default record writes its size as the whole number 0.
    return ojson::Value::object({{QStringLiteral("name"), name},
                                 {QStringLiteral("count"), count},
                                 {QStringLiteral("size"), found ? ojson::Value(size) : ojson::Value(0)}});
}

QByteArray GpuRecord::encoded() const
{
    return ojson::dumps(toJson(), true).toBase64();
}

GpuRecord parse_gpu_query(const QString &output, QString *error)
{
    GpuRecord record;
    const QStringList lines = output.trimmed().split(QLatin1Char('\n'));
    const int count = static_cast<int>(lines.size());
    for (const QString &line : lines) {
        const QStringList fields = line.split(QStringLiteral(", "));
        if (fields.size() < 3)
            continue;
        QString mem = fields[1];
        mem.replace(QStringLiteral(" MiB"), QString());
        bool ok = false;
        const qint64 mib = mem.trimmed().toLongLong(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("invalid literal for int(): '%1'").arg(mem);
            break;
        }
        const double size = numeric::round_to(static_cast<double>(mib) / 1024.0, 2);
        record.name = fields[0] + QLatin1Char(' ') + sizeText(size) + QStringLiteral("GB");
        record.count = count;
        record.size = size;
        record.found = true;
    }
    return record;
}

GpuRecord query_gpu(const std::atomic_bool *stop)
{
    QElapsedTimer timer;
    timer.start();
    GpuRecord record;
    const ChildRun run = run_child(QStringLiteral("nvidia-smi"),
                                   {QStringLiteral("--query-gpu=name,memory.total,memory.used"),
                                    QStringLiteral("--format=csv,noheader")},
                                   kQueryTimeoutMs, stop);
    if (!run.ended()) {
        dev_log(QStringLiteral("获取GPU相关的信息出错：") + run.failure);
        return record;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString out = decoder(run.output);
    out.remove(QChar::ReplacementCharacter);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (run.ok() && !out.isEmpty()) {
        QString error;
        record = parse_gpu_query(out, &error);
        if (!error.isEmpty())
            dev_log(QStringLiteral("获取GPU相关的信息出错：") + error);
    } else {
        dev_log(QStringLiteral("没有获取到GPU信息"));
    }
    dev_log(QStringLiteral("GPU: %1 %2s")
                .arg(QString::fromUtf8(ojson::dumps(record.toJson(), false)))
                .arg(timer.elapsed() / 1000.0));
    return record;
}

QByteArray apply_gpu_record(const GpuRecord &record)
{
    if (record.found)
        appglobal.backend = QStringLiteral("cuda");
    const QByteArray info = record.encoded();
    RegWindowSettings.setValue(QLatin1String(settingkeys::gpusize), static_cast<qint64>(std::trunc(record.size)));
    RegWindowSettings.setValue(QLatin1String(settingkeys::gpuinfo), info);
    dev_log(QStringLiteral("GPU backend=") + appglobal.backend);
    return info;
}

QByteArray get_gpu_info()
{
    return apply_gpu_record(query_gpu());
}

}  // namespace utool
