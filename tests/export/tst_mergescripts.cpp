/*
 * Pins the text that the export hands to ffmpeg: one filter graph per dub audio group, the graph
 * that joins the background batches and mixes them with the dub, and the list file for joining
 * clips. Each result is compared as a whole string, so even a changed separator fails.
 */
#include "server/export/mergescripts.h"

#include <QTest>

using namespace videoexport;

class TestMergeScripts : public QObject {
    Q_OBJECT
private slots:
    void audioGroup();
    void backgroundRelabelling();
    void backgroundNothing();
    void concatLists();
};

void TestMergeScripts::audioGroup()
{
    // The second entry has no total length, so its end comes from delay plus clip: 0.250 + 2.0 =
    // 2.25 seconds. The first is padded and cut to its given 3.0.
    const QList<DubAudioEntry> group{{"/a/0.wav", 1.42, 1000, 3.0}, {"/a/1.wav", 2.0, 250, 0}};
    QCOMPARE(audio_group_script(group),
             QString("[0:a]atrim=end=1.420000,asetpts=PTS-STARTPTS,aformat=sample_rates=44100:channel_layouts=stereo,"
                     "volume=1.8,adelay=1000:all=1,apad=whole_dur=3.000000,atrim=end=3.000000,asetpts=PTS-STARTPTS[a0];\n"
                     "[1:a]atrim=end=2.000000,asetpts=PTS-STARTPTS,aformat=sample_rates=44100:channel_layouts=stereo,"
                     "volume=1.8,adelay=250:all=1,apad=whole_dur=2.250000,atrim=end=2.250000,asetpts=PTS-STARTPTS[a1];\n"
                     "[a0][a1]concat=n=2:v=0:a=1[aout]"));
}

void TestMergeScripts::backgroundRelabelling()
{
    // The empty middle batch writes no concat line, yet the third keeps its own index in
    // batch_out_2. Segment labels count on across batches, so the chain without a label becomes
    // s_2.
    const QList<QStringList> batches{{"[0:a]atrim=start=0.000:end=1.000,asetpts=PTS-STARTPTS[s0]", "x[s1]"},
                                     {},
                                     {"chain without label"}};
    QCOMPARE(*background_mix_script(batches),
             QString("[0:a]atrim=start=0.000:end=1.000,asetpts=PTS-STARTPTS[s_0];\nx[s_1];\n"
                     "[s_0][s_1]concat=n=2:v=0:a=1[batch_out_0];\nchain without label[s_2];\n"
                     "[s_2]concat=n=1:v=0:a=1[batch_out_2];\n"
                     "[batch_out_0][batch_out_2]concat=n=2:v=0:a=1[out_concat];\n"
                     "[out_concat]volume=1.4[bg_vol];\n[1:a][bg_vol]amix=inputs=2:duration=longest:dropout_transition=2[aout]"));
}

void TestMergeScripts::backgroundNothing()
{
    // No batches and batches without chains both give no script, so no concat over zero inputs is
    // written.
    QCOMPARE(background_mix_script({}), std::nullopt);
    QCOMPARE(background_mix_script({{}, {}}), std::nullopt);
}

void TestMergeScripts::concatLists()
{
    // Inside a quoted path a single quote is closed, escaped and opened again.
    QCOMPARE(*concat_list({"/t/a.mp4", "/t/it's.mp4"}), QString("file '/t/a.mp4'\nfile '/t/it'\\''s.mp4'\n"));
    // A line break would end the entry and start a new directive, so one such path refuses the
    // whole list, the good first entry included.
    QCOMPARE(concat_list({"/t/a.mp4", "/t/new\nfile '/etc/passwd"}), std::nullopt);
    QCOMPARE(concat_list({"/t/a\r.mp4"}), std::nullopt);
}

QTEST_APPLESS_MAIN(TestMergeScripts)
#include "tst_mergescripts.moc"
