#pragma once

#include "json/orderedjson.h"

#include <QByteArray>
#include <QString>

#include <atomic>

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

// Runs nvidia-smi (bounded wait, ended early when *stop becomes true) and reads its answer. It
// touches no process-wide state, so a worker thread may run it.
GpuRecord query_gpu(const std::atomic_bool *stop = nullptr);

// Takes a query's record in: sets appglobal.backend to "cuda" when a GPU was read, stores gpusize
// and gpuinfo, and returns gpuinfo. On the thread that owns the process-wide state.
QByteArray apply_gpu_record(const GpuRecord &record);

// Both on the calling thread.
QByteArray get_gpu_info();

}  // namespace utool
