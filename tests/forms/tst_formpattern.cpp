/*
 * Tests the form checker and then holds the project's own .ui files to the rules for forms. The
 * checker's part builds small hosts in code: one to compare names, classes and texts, one to tell
 * hooks wired by name from hooks wired by hand. The part for the project's files reads each form
 * as XML with readForm, without building any widget, and gathers the broken rules in one list.
 */
#include "support/formcheck.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QTest>

namespace {

// A host that declares one hook as a slot (wired by name) and one as a plain method.
class HookedHost final : public QWidget {
    Q_OBJECT
public:
    // The object names matter, not the member names: connectSlotsByName looks for a child called
    // okButton to match on_okButton_clicked.
    HookedHost()
    {
        okButton = new QPushButton(this);
        okButton->setObjectName(QStringLiteral("okButton"));
        cancelButton = new QPushButton(this);
        cancelButton->setObjectName(QStringLiteral("cancelButton"));
    }
    QPushButton *okButton;
    QPushButton *cancelButton;
    int okCalls = 0;
    int cancelCalls = 0;
    // Declared outside the slots section, so it has no entry in the meta-object and wiring by name
    // cannot find it. The explicit connect by function pointer still works.
    void on_cancelButton_clicked() { ++cancelCalls; }

public slots:
    void on_okButton_clicked() { ++okCalls; }
    // Named like a hook but after no child: connectSlotsByName leaves it alone.
    void on_backhome() {}
};

// What the rules need from one .ui file. An empty className means that the file could not be
// opened or names no class.
struct FormFile {
    QString path;
    QString className;
    QList<QPair<QString, QString>> customWidgets;  // class, header
};

// Reads one form in a single pass. A file that cannot be opened comes back with an empty
// className, which formFilesFollowTheRules then reports as not ending in Form, so it does not go
// unnoticed.
FormFile readForm(const QString &path)
{
    FormFile form{path, {}, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return form;
    QXmlStreamReader xml(&file);
    bool inCustomWidget = false;
    // atEnd is also true after an XML error, so a broken file ends the loop with what was read up
    // to there.
    while (!xml.atEnd()) {
        xml.readNext();
        // Has to come before the skip of everything but start elements, or the flag would stay set
        // and a later class element would be taken for a custom widget's.
        if (xml.isEndElement() && xml.name() == QLatin1String("customwidget"))
            inCustomWidget = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("customwidget")) {
            inCustomWidget = true;
            // The pair is added when the element opens; class and header then fill the last pair,
            // in whichever order they stand in the file.
            form.customWidgets.append(QPair<QString, QString>());
        } else if (xml.name() == QLatin1String("class")) {
            // The form's own class is the first one, outside the custom widgets.
            if (inCustomWidget)
                form.customWidgets.last().first = xml.readElementText();
            else if (form.className.isEmpty())
                form.className = xml.readElementText();
        } else if (xml.name() == QLatin1String("header") && inCustomWidget) {
            form.customWidgets.last().second = xml.readElementText();
        }
    }
    return form;
}

QList<FormFile> allForms()
{
    QList<FormFile> forms;
    // The folder is fixed at build time relative to the test sources, so the result does not
    // depend on where the test is started.
    QDirIterator it(QStringLiteral(VESK_TEST_SOURCE_DIR "/../src"), {QStringLiteral("*.ui")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        forms << readForm(it.next());
    return forms;
}

}  // namespace

class TestFormPattern : public QObject {
    Q_OBJECT
private slots:
    void mismatchesNameEveryDifference_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("withText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("widget as expected") << "title" << "QLabel" << true << "更新版本" << QStringList();
        QTest::newRow("layout, no text asked") << "verticalLayout" << "QVBoxLayout" << false << "" << QStringList();
        QTest::newRow("host by its window title") << "Form" << "QWidget" << true << "Form" << QStringList();
        QTest::newRow("missing") << "ProgressBar" << "QProgressBar" << false << ""
                                 << QStringList{"ProgressBar: 0 objects of that name"};
        QTest::newRow("taken twice") << "twin" << "QLabel" << false << ""
                                     << QStringList{"twin: 2 objects of that name"};
        QTest::newRow("other class") << "title" << "kit::SubtitleLabel" << false << ""
                                     << QStringList{"title: class QLabel, expected kit::SubtitleLabel"};
        QTest::newRow("other text") << "PrimaryPushButton" << "QPushButton" << true << "正在更新"
                                    << QStringList{"PrimaryPushButton: text \"现在更新\", expected \"正在更新\""};
        // An empty text that is asked for is compared like any other, unlike the rows with
        // withText false. Both differences are reported, class first.
        QTest::newRow("class and text both off")
            << "title" << "QPushButton" << true << ""
            << QStringList{"title: class QLabel, expected QPushButton", "title: text \"更新版本\", expected \"\""};
    }
    void mismatchesNameEveryDifference()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(bool, withText);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QWidget host;
        host.setObjectName(QStringLiteral("Form"));
        host.setWindowTitle(QStringLiteral("Form"));
        auto *layout = new QVBoxLayout(&host);
        layout->setObjectName(QStringLiteral("verticalLayout"));
        auto *title = new QLabel(QStringLiteral("更新版本"), &host);
        title->setObjectName(QStringLiteral("title"));
        auto *button = new QPushButton(QStringLiteral("现在更新"), &host);
        button->setObjectName(QStringLiteral("PrimaryPushButton"));
        layout->addWidget(title);
        layout->addWidget(button);
        // The twins are children of the button, not of the host, so they are counted only if the
        // search goes below the first level.
        for (int i = 0; i < 2; ++i)
            (new QLabel(button))->setObjectName(QStringLiteral("twin"));

        formcheck::Expected row{name, className};
        // Left unset, the text is not compared at all; setting it to an empty string would ask for
        // an empty text.
        if (withText)
            row.text = text;
        QCOMPARE(formcheck::mismatches(host, {row}), expected);
    }

    // connectSlotsByName wires a hook declared as a slot, so an explicit connect runs it twice;
    // the check names exactly those hooks.
    void hookDeclaredAsSlotIsCaught()
    {
        HookedHost host;
        QMetaObject::connectSlotsByName(&host);
        connect(host.okButton, &QPushButton::clicked, &host, &HookedHost::on_okButton_clicked);
        connect(host.cancelButton, &QPushButton::clicked, &host, &HookedHost::on_cancelButton_clicked);
        host.okButton->click();
        host.cancelButton->click();
        // One click, two calls: the first connection was made by name, the second by hand. The
        // cancel hook has just the one made by hand.
        QCOMPARE(host.okCalls, 2);
        QCOMPARE(host.cancelCalls, 1);
        QCOMPARE(formcheck::autoConnectedHooks(host), QStringList{"on_okButton_clicked()"});
    }

    // Forms compile into one library: two forms of one class would silently share one setupUi,
    // two files of one name one generated header.
    void formFilesFollowTheRules()
    {
        const QList<FormFile> forms = allForms();
        // Without this, a wrong folder would yield no forms, no faults and a passing test.
        QVERIFY(!forms.isEmpty());
        QHash<QString, QString> byClass, byFile;
        // Faults are collected instead of failing at the first, so one run names every form that
        // needs a change.
        QStringList faults;
        for (const FormFile &form : forms) {
            const QFileInfo info(form.path);
            if (info.dir().dirName() != QLatin1String("ui"))
                faults << form.path + QStringLiteral(": not in a ui/ folder");
            if (!form.className.endsWith(QLatin1String("Form")))
                faults << form.path + QStringLiteral(": class \"") + form.className + QStringLiteral("\" does not end in Form");
            if (byClass.contains(form.className))
                faults << form.path + QStringLiteral(": class also in ") + byClass.value(form.className);
            if (byFile.contains(info.fileName()))
                faults << form.path + QStringLiteral(": file name also in ") + byFile.value(info.fileName());
            // Entered after the lookups above, or each form would be found as its own duplicate.
            // The entry is overwritten, so a third form of the same class is told about the
            // second.
            byClass.insert(form.className, form.path);
            byFile.insert(info.fileName(), form.path);
            for (const auto &[cls, header] : form.customWidgets) {
                // The rule goes one way: a kit:: class needs a header under kit/, while other
                // custom widgets may use any header.
                if (cls.startsWith(QLatin1String("kit::")) && !header.startsWith(QLatin1String("kit/")))
                    faults << form.path + QStringLiteral(": ") + cls + QStringLiteral(" without its kit header");
            }
        }
        QCOMPARE(faults, QStringList());
    }
};

QTEST_MAIN(TestFormPattern)
#include "tst_formpattern.moc"
