// The program's own writers in a child the tests kill: each kind of write runs as the program runs
// it, and stops for good once part of its partial file is on disk (it says "writing" then), so
// a kill -9 lands in the middle of the write. The draft deletion says "record gone" once the
// record is deleted and goes on removing the folder.
//
//   vesk_partialwriter atomic <target>            replace a file whole
//   vesk_partialwriter copy <source> <target>     copy a file whole (as a move across file systems)
//   vesk_partialwriter times <source> <target>    copy a chosen file into a draft
//   vesk_partialwriter place <video> <out>        move a finished export into place from elsewhere
//   vesk_partialwriter save <draft folder>        the editors' save of a row list and its SRT
//   vesk_partialwriter convert <input> <output>   convert to 16 kHz with ffmpeg (stops on its input)
//   vesk_partialwriter delete <draft root> <vid> [hold]
//                                                 delete a subtitle draft and its folder; with hold
//                                                 it stops while the records go
#include "config/appglobal.h"
#include "platform/atomicfile.h"
#include "platform/wholefile.h"
#include "server/export/outputfile.h"
#include "server/steps/subtitlesave.h"
#include "utils/database/db_schema.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"

#include "support/crossdevicerenames.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Writes one piece, says so and never returns: the test kills the process here.
class StallingWrites final : public CrossDeviceRenames {
public:
    explicit StallingWrites(bool crossDevice) : CrossDeviceRenames(crossDevice) {}
    long write(int fd, const char *data, long size) override
    {
        const long n = ::write(fd, data, size_t(std::min(size, 4096L)));
        if (n > 0) {
            say("writing");
            for (;;)
                ::pause();
        }
        return n;
    }
};

QList<srtrow::srt_row> some_rows()
{
    QList<srtrow::srt_row> rows;
    for (int i = 0; i < 2000; ++i) {
        srtrow::srt_row row;
        row.row = i + 1;
        row.start = QStringLiteral("00:00:01,000");
        row.end = QStringLiteral("00:00:02,000");
        row.text = QStringLiteral("line %1").arg(i);
        row.translation = QStringLiteral("第%1行").arg(i);
        rows << row;
    }
    return rows;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    const QString &mode = args[0];
    StallingWrites stalling(mode == QLatin1String("place"));
    const platform::ScopedFileWrites seam(stalling);
    QString error;
    if (mode == QLatin1String("atomic"))
        return platform::replaceFileAtomically(args[1], QByteArray(1 << 20, 'x'), &error) ? 0 : 1;
    if (mode == QLatin1String("copy") && args.size() == 3)
        return platform::copyFileWhole(args[1], args[2], &error) ? 0 : 1;
    if (mode == QLatin1String("times") && args.size() == 3)
        return utool::copy_with_times(args[1], args[2], &error) ? 0 : 1;
    if (mode == QLatin1String("place") && args.size() == 3)
        return videoexport::place_output(args[1], args[2], error).isEmpty() ? 1 : 0;
    if (mode == QLatin1String("save")) {
        SubtitleSave save;
        save.rows = some_rows();
        save.path = QDir(args[1]).filePath(QStringLiteral("trans_srt.srt"));
        save.list_path = QDir(args[1]).filePath(QStringLiteral("trans_srt.json"));
        return subtitlesave::write(save).ok() ? 0 : 1;
    }
    if (mode == QLatin1String("convert") && args.size() == 3) {
        say("converting");
        return utool::convert_to_16k_and_get_duration(args[1], args[2]) ? 0 : 1;
    }
    if (mode == QLatin1String("delete") && (args.size() == 3 || args.size() == 4)) {
        appglobal.draftdir = args[1];
        const QString folder = QDir(args[1]).filePath(QStringLiteral("subtitle/") + args[2]);
        const bool hold = args.size() == 4 && args[3] == QLatin1String("hold");
        return utool::delete_drafts({{folder, args[2]}}, db_schema::subtitles,
                                    [hold] {
                                        if (hold) {
                                            say("records going");
                                            for (;;)
                                                ::pause();
                                        }
                                        say("record gone");
                                        return true;
                                    })
                   ? 0
                   : 1;
    }
    return 2;
}
