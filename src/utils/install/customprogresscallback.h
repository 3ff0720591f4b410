#pragma once

#include <QString>

// Counts the members of one archive as the extractor writes them and publishes the unpack
// percentage on downmodelBus.zip_pros. Only the end of a member is reported: progress goes by
// member, not by byte.
class CustomProgressCallback final {
public:
    CustomProgressCallback(int index, int total_files);

    int index;  // the archive's number in the install list, from 1
    int total_files;
    int extracted_files = 0;

    void report_end(const QString &processing_file, qint64 processing_bytes = 0);
};
