/*
 * Proves that four libraries are absent from the process until a feature needs them, and that a
 * library or function that cannot be found gives a null call and an error text. A table row pairs
 * a library name with a first call; the test looks for the name in the process's memory map, runs
 * the call, then looks again. Since a loaded library stays visible to later rows, the order of the
 * tests matters: the lazy-load rows have to run before the test that opens libuchardet directly.
 */
#include "formats/langdetect.h"
#include "formats/legacyencoding.h"
#include "platform/lazylibrary.h"
#include "server/engine/refaudio.h"
#include "utils/media/mediautil.h"
#include "utils/media/soundfile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Searches the list of files mapped into this process, which exists on Linux only. The match is a
// plain substring, so "libsoxr.so" also finds "libsoxr.so.0". An unreadable map gives false, which
// would fail the check after the first call rather than pass it.
bool loaded(const QString &fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName.toUtf8());
}

}  // namespace

// The encoding detector, the file-type check, the language detector and the resampler are opened by
// their first call, so a start that makes none loads none of them.
class TestLibrariesOnFirstUse : public QObject {
    Q_OBJECT
private slots:
    void loadedByTheFirstCall_data();
    void loadedByTheFirstCall();
    void missingLibraryOrFunction_data();
    void missingLibraryOrFunction();
};

void TestLibrariesOnFirstUse::loadedByTheFirstCall_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<std::function<bool(const QString &)>>("firstCall");
    QTest::newRow("encoding detector") << QStringLiteral("libuchardet.so")
                                       << std::function<bool(const QString &)>([](const QString &) {
                                              QStringEncoder gbk("GBK");
                                              QByteArray bytes;
                                              // The detector judges by byte patterns, so the line
                                              // is repeated twenty times to give it enough text to
                                              // settle on GBK.
                                              for (int i = 0; i < 20; ++i)
                                                  bytes += QByteArray(gbk(QStringLiteral("这是一行中文字幕，用来测试编码。\n")));
                                              const auto text = legacyencoding::decode(bytes);
                                              return text && text->encoding == QLatin1String("GBK");
                                          });
    QTest::newRow("file-type check") << QStringLiteral("libmagic.so")
                                     << std::function<bool(const QString &)>([](const QString &folder) {
                                            // No known extension: only the content tells it is sound.
                                            const QString path = folder + QStringLiteral("/clip.bin");
                                            SF_INFO format{};
                                            format.samplerate = 16000;
                                            format.channels = 1;
                                            format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
                                            SoundFile file(path, format);
                                            const std::vector<float> silence(1600, 0.0f);
                                            // Writes 1600 silent mono frames at 16000 Hz, a tenth
                                            // of a second. The file has to be closed before the
                                            // check, so that its header and samples are complete
                                            // on disk.
                                            sf_writef_float(file.get(), silence.data(), sf_count_t(silence.size()));
                                            return file.close() && utool::check_media_type(path) == QStringLiteral("audio");
                                        });
    QTest::newRow("language detector") << QStringLiteral("libcld2.so")
                                       << std::function<bool(const QString &)>([](const QString &) {
                                              return langdetect::detect(QStringLiteral(
                                                         "This line is written in plain English words.")) ==
                                                     QStringLiteral("en");
                                          });
    QTest::newRow("resampler") << QStringLiteral("libsoxr.so")
                               << std::function<bool(const QString &)>([](const QString &) {
                                      const std::vector<float> second(48000, 0.25f);
                                      // One second of mono sound, 48000 frames at 48000 Hz, has to
                                      // come out as 16000 frames at 16000 Hz.
                                      const std::vector<float> out = refaudio::resample(second.data(), second.size(), 1,
                                                                                        48000, 16000);
                                      return out.size() == 16000;
                                  });
}

void TestLibrariesOnFirstUse::loadedByTheFirstCall()
{
    QFETCH(QString, library);
    QFETCH(std::function<bool(const QString &)>, firstCall);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Without this check a library linked in the ordinary way would pass unnoticed. It also fails
    // if an earlier row or test in this process has already opened the same library.
    QVERIFY2(!loaded(library), qPrintable(library + QStringLiteral(" was loaded before its first use")));
    QVERIFY(firstCall(folder.path()));
    QVERIFY(loaded(library));
}

void TestLibrariesOnFirstUse::missingLibraryOrFunction_data()
{
    QTest::addColumn<QByteArray>("soname");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<bool>("found");
    QTest::newRow("present") << QByteArray("libuchardet.so.0") << QByteArray("uchardet_new") << true;
    QTest::newRow("missing function") << QByteArray("libuchardet.so.0") << QByteArray("uchardet_no_such_call") << false;
    QTest::newRow("missing library") << QByteArray("libvesk-no-such-library.so.0") << QByteArray("anything") << false;
}

// A missing library or function is a null call and a reason, never a crash; the callers then
// report their feature's own failure.
void TestLibrariesOnFirstUse::missingLibraryOrFunction()
{
    QFETCH(QByteArray, soname);
    QFETCH(QByteArray, function);
    QFETCH(bool, found);
    const LazyLibrary library(soname.constData());
    // The pointer is only compared with null and never called, so the signature void() need not
    // match the real function.
    void (*call)() = library.function<void()>(function.constData());
    QCOMPARE(call != nullptr, found);
    // The error text is empty exactly when the function was found, so both failing rows have to
    // give a reason.
    QCOMPARE(library.error().isEmpty(), found);
}

QTEST_GUILESS_MAIN(TestLibrariesOnFirstUse)
#include "tst_librariesonfirstuse.moc"
