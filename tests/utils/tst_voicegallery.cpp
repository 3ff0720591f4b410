// The voice gallery file: its entries, their sample paths and the folder they must stay in.
#include "config/appglobal.h"
#include "utils/media/voicegallery.h"
#include "utils/settings/regsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Undefined leaves the sample key out altogether; any other kind of value, such as a number, goes
// in as given, so that malformed entries can be built too.
QJsonObject voice(const QString &title, const QString &lang, const QJsonValue &wav)
{
    QJsonObject o{{"title", title}, {"content", "c"}, {"lang", lang}};
    if (!wav.isUndefined())
        o.insert("wavpath16k", wav);
    return o;
}

QByteArray json(const QJsonArray &list) { return QJsonDocument(list).toJson(); }

}  // namespace

// Each gallery is a fresh folder below one temporary directory; the tests write its list file and
// check what read_gallery makes of it.
class TestVoiceGallery : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;

    // The counter gives each call a folder of its own, so links and samples of one data row cannot
    // reach the next. The paths folder is made as well, since the tests put files into it.
    QString writeGallery(const QByteArray &json)
    {
        static int n = 0;
        const QString folder = tmp.filePath(QStringLiteral("gallery%1").arg(++n));
        QDir().mkpath(folder + QStringLiteral("/paths"));
        QFile f(folder + QStringLiteral("/voicelist.json"));
        if (f.open(QIODevice::WriteOnly))
            f.write(json);
        return folder;
    }

private slots:
    // A name stays inside folder/paths, relative or absolute ("<file>" stands for a file made by
    // the test outside the gallery, "<missing>" for a path to nothing, "<inside>" for the absolute
    // path of the gallery's own ok.wav).
    void samplesStayInsideTheGallery_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("plain name") << "a.wav" << true;
        QTest::newRow("sub-folder") << "en/a.wav" << true;
        // Dots are resolved before the check: this name becomes a.wav and stays, while
        // en/../../x.wav becomes ../x.wav and is dropped. The relative samples kept here need not
        // exist, as a.wav is not created.
        QTest::newRow("inner dots that stay inside") << "en/../a.wav" << true;
        QTest::newRow("parent") << "../x.wav" << false;
        QTest::newRow("parent through a sub-folder") << "en/../../x.wav" << false;
        QTest::newRow("the folder itself") << "." << false;
        // The file exists, so it is its place outside the gallery that rules it out.
        QTest::newRow("absolute, a file outside") << "<file>" << false;
        QTest::newRow("absolute, inside the gallery") << "<inside>" << true;
        QTest::newRow("absolute, nothing there") << "<missing>" << false;
        QTest::newRow("absolute, a folder") << "<folder>" << false;
        QTest::newRow("empty") << "" << false;
        // The links the gallery folder holds (made below): only the real path counts.
        QTest::newRow("a link to a file outside") << "out.wav" << false;
        QTest::newRow("through a folder link outside") << "linked/secret.wav" << false;
        QTest::newRow("a link that stays inside") << "inner.wav" << true;
    }

    void samplesStayInsideTheGallery()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        // The row's tag makes the path unique, so the file that one row creates cannot turn up as
        // another row's missing one.
        const QString absolute = tmp.filePath(QStringLiteral("elsewhere/%1.wav").arg(QTest::currentDataTag()));
        QDir().mkpath(QFileInfo(absolute).absolutePath());
        if (name == QLatin1String("<file>")) {
            QFile sample(absolute);
            QVERIFY(sample.open(QIODevice::WriteOnly));
            sample.write("RIFF");
        } else if (name == QLatin1String("<folder>")) {
            QVERIFY(QDir().mkpath(absolute));
        }
        // This path depends on the folder that writeGallery has yet to make, so it is filled in
        // afterwards.
        const bool inside = name == QLatin1String("<inside>");
        if (name.startsWith(u'<') && !inside)
            name = absolute;
        // The first entry is the one under test; the second is valid in each row and shows that a
        // refused entry does not take its neighbours with it.
        const QString folder = writeGallery(json({voice("t", "en", name), voice("ok", "en", "ok.wav")}));
        if (inside) {
            name = folder + QStringLiteral("/paths/ok.wav");
            // The list is written again now that the absolute path is known. The file closes at
            // the end of this block, before the gallery is read.
            QFile list(folder + QStringLiteral("/voicelist.json"));
            QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
            list.write(json({voice("t", "en", name), voice("ok", "en", "ok.wav")}));
        }
        const QString outside = tmp.filePath(QStringLiteral("outside"));
        QDir().mkpath(outside);
        // The link targets are real files, so a refused link is refused for where it leads and not
        // because it leads nowhere.
        QFile secret(outside + QStringLiteral("/secret.wav"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.close();
        QFile own(folder + QStringLiteral("/paths/ok.wav"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        QVERIFY(QFile::link(outside + QStringLiteral("/secret.wav"), folder + QStringLiteral("/paths/out.wav")));
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/paths/linked")));
        QVERIFY(QFile::link(folder + QStringLiteral("/paths/ok.wav"), folder + QStringLiteral("/paths/inner.wav")));
        const std::optional<QList<QVariantMap>> voices = voicegallery::read_gallery(folder);
        QVERIFY(voices);
        QCOMPARE(voices->size(), kept ? 2 : 1);
        const QString root = QDir::cleanPath(folder + QStringLiteral("/paths")) + QLatin1Char('/');
        if (kept) {
            const QString first = voices->first().value("wavpath16k").toString();
            // An absolute name comes back as written, a relative one joined to the paths folder
            // and cleaned. For inner.wav that is the path of the link, not of its target.
            QCOMPARE(first, QDir::isAbsolutePath(name) ? name : QDir::cleanPath(root + name));
        }
        QCOMPARE(voices->last().value("wavpath16k").toString(), root + QStringLiteral("ok.wav"));
    }

    void entriesKeepTheirOrderAndKeys()
    {
        QJsonObject first = voice(QStringLiteral("甲"), "zh-cn", "a.wav");
        first.insert("extra", 7);
        // Of the five items two survive: the entries without a sample, with a number as sample and
        // the plain string are skipped, and the others keep their order.
        const QString folder = writeGallery(json({first, voice("no sample", "en", QJsonValue::Undefined),
                                                  voice("number", "en", 5), "not an object",
                                                  voice(QStringLiteral("乙"), "en", "b.wav")}));
        const auto voices = voicegallery::read_gallery(folder);
        QVERIFY(voices);
        QCOMPARE(voices->size(), 2);
        QCOMPARE(voices->at(0).value("title").toString(), QStringLiteral("甲"));
        // Keys the reader has no use for are passed on unchanged.
        QCOMPARE(voices->at(0).value("extra").toInt(), 7);
        QVERIFY(!voices->at(0).contains("id"));
        QCOMPARE(voices->at(1).value("lang").toString(), QStringLiteral("en"));
    }

    void unreadableFilesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The three bytes stand before a valid empty list, so it is the mark alone that makes the
        // file unreadable.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[]");
        QTest::newRow("not JSON") << QByteArray("[{");
        // Apart from the 0xff byte inside the title this would be a valid list with one entry.
        QTest::newRow("not UTF-8") << QByteArray("[{\"title\": \"\xff\", \"wavpath16k\": \"a.wav\"}]");
        QTest::newRow("not a list") << QJsonDocument(voice("x", "en", "a.wav")).toJson();
    }

    void unreadableFilesGiveNothing()
    {
        QFETCH(QByteArray, content);
        // No value at all is expected, which a caller can tell from a gallery that was read and is
        // empty.
        QVERIFY(!voicegallery::read_gallery(writeGallery(content)));
        QVERIFY(!voicegallery::read_gallery(tmp.filePath(QStringLiteral("missing"))));
    }

    void folderFollowsTheBuild()
    {
        appglobal.servicedir = tmp.filePath(QStringLiteral("service"));
        appglobal.app_is_exe = true;
        // A folder of the user's own is set while app_is_exe is true and must be ignored; the same
        // setting counts once the flag is false.
        RegWindowSettings.setValue(settingkeys::voicelist_dir, tmp.filePath(QStringLiteral("own")));
        QCOMPARE(voicegallery::gallery_folder(), tmp.filePath(QStringLiteral("service/voicelist")));
        appglobal.app_is_exe = false;
        QCOMPARE(voicegallery::gallery_folder(), tmp.filePath(QStringLiteral("own")));
        // Without the setting the folder falls back to the one below servicedir, even with the
        // flag still false.
        RegWindowSettings.removeValue(settingkeys::voicelist_dir);
        QCOMPARE(voicegallery::gallery_folder(), tmp.filePath(QStringLiteral("service/voicelist")));
    }
};

QTEST_GUILESS_MAIN(TestVoiceGallery)
#include "tst_voicegallery.moc"
