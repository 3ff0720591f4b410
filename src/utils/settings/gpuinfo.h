#pragma once

#include "utils/orderedjson.h"

#include <QByteArray>
#include <QString>

namespace utool {

// What the GPU query found; keys in this order when written.
struct GpuRecord {
    QString name = QStringLiteral("无GPU");
    int count = 0;
    double size = 0;  // GB, two decimals
    bool found = false;

    ojson::Value toJson() const;
    // The stored form: the record's JSON text (ASCII, shortest floats), UTF-8, Base64.
    QByteArray encoded() const;
};

// Parses "name, total MiB, used MiB" lines of nvidia-smi; stops at a memory field that is not a whole
// number, keeping what the lines before it gave. `error` tells why it stopped.
GpuRecord parse_gpu_query(const QString &output, QString *error = nullptr);

// Runs nvidia-smi (bounded wait), sets appglobal.backend to "cuda" when a GPU was read, stores
// gpusize and gpuinfo, and returns gpuinfo.
QByteArray get_gpu_info();

}  // namespace utool
