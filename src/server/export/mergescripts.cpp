/*
 * Builds the text that ffmpeg reads for joining sound and files; nothing here runs ffmpeg or
 * touches the disk. The two filter scripts wire their chains together by bracketed labels: each
 * chain ends in a label of its own, and a later concat takes those labels in order, so the count
 * given to concat must match the labels before it. The concat list instead names files, one quoted
 * path per line.
 */
#include "server/export/mergescripts.h"

#include "server/export/exporttext.h"

#include <QDir>

namespace videoexport {

QString audio_group_script(const QList<DubAudioEntry> &group)
{
    QStringList lines;
    QString labels;
    for (int j = 0; j < group.size(); ++j) {
        const DubAudioEntry &entry = group[j];
        // A clip without a target takes its delay plus its sound: 250 ms and 1.5 s give 1.75 s.
        const double total =
            entry.target_duration > 0 ? entry.target_duration : entry.delay_ms / 1000.0 + entry.audio_dur;
        // The order matters: cut to the sound's length, bring every clip to one format for concat,
        // delay, then fill. apad can only lengthen and the last atrim can only shorten, so
        // together they make the clip last exactly the total.
        lines << QStringLiteral("[%1:a]atrim=end=%2,asetpts=PTS-STARTPTS,aformat=sample_rates=44100:channel_layouts="
                                "stereo,volume=1.8,adelay=%3:all=1,apad=whole_dur=%4,atrim=end=%4,asetpts=PTS-"
                                "STARTPTS[a%1]")
                     .arg(j)
                     .arg(fixed(entry.audio_dur, 6))
                     .arg(entry.delay_ms)
                     .arg(fixed(total, 6));
        labels += QStringLiteral("[a%1]").arg(j);
    }
    lines << labels + QStringLiteral("concat=n=%1:v=0:a=1[aout]").arg(group.size());
    return lines.join(QStringLiteral(";\n"));
}

std::optional<QString> background_mix_script(const QList<QStringList> &back_audio_filter_lines)
{
    QStringList lines;
    QString batchLabels;
    int c = 0;
    int batches = 0;
    for (int b = 0; b < back_audio_filter_lines.size(); ++b) {
        const QStringList &chains = back_audio_filter_lines[b];
        if (chains.isEmpty())
            continue;
        QString labels;
        for (const QString &chain : chains) {
            // The last bracket opens the chain's output label, so "[0:a]atrim=0:5[x]" becomes
            // "[0:a]atrim=0:5[s_0]". The counter runs on across batches to keep labels unique.
            const qsizetype cut = chain.lastIndexOf(QLatin1Char('['));
            const QString newLabel = QStringLiteral("[s_%1]").arg(c++);
            lines << (cut >= 0 ? chain.left(cut) : chain) + newLabel;
            labels += newLabel;
        }
        // Named by the batch's own index, so a skipped empty batch leaves a gap: batches 0 and 2
        // give batch_out_0 and batch_out_2, with a count of 2.
        const QString batchLabel = QStringLiteral("[batch_out_%1]").arg(b);
        lines << labels + QStringLiteral("concat=n=%1:v=0:a=1").arg(chains.size()) + batchLabel;
        batchLabels += batchLabel;
        ++batches;
    }
    if (batches == 0)
        return std::nullopt;
    lines << batchLabels + QStringLiteral("concat=n=%1:v=0:a=1[out_concat]").arg(batches);
    return lines.join(QStringLiteral(";\n")) + QStringLiteral(";\n[out_concat]volume=1.4[bg_vol];\n") +
           QStringLiteral("[1:a][bg_vol]amix=inputs=2:duration=longest:dropout_transition=2[aout]");
}

std::optional<QString> concat_list(const QStringList &files)
{
    QString list;
    for (const QString &file : files) {
        if (file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r')))
            return std::nullopt;
        QString path = QDir::fromNativeSeparators(file);
        // Closes the quote, adds an escaped one and reopens it: it's becomes 'it'\''s'.
        path.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        list += QStringLiteral("file '") + path + QStringLiteral("'\n");
    }
    return list;
}

}  // namespace videoexport
