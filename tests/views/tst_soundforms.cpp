// The voice library's three designed forms, as their widgets build them: the add-voice content,
// the voice card, the voice grid.
#include "config/appglobal.h"
#include "support/formcheck.h"
#include "support/iconcolour.h"
#include "utils/database/dbdatabase.h"
#include "views/sounds/view/addsoundpanel.h"
#include "views/sounds/view/myaddsoundview.h"
#include "views/sounds/view/sounditem.h"

#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/scrollarea.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QGridLayout>
#include <QTemporaryDir>
#include <QTest>

// Checks three voice forms as their constructors leave them. Each form slot builds one widget,
// compares its object tree with a table of names, classes and texts, and then reads members for
// what the table leaves out, such as sizes, margins and the order of layout items. The slots share
// only application-wide state: the theme, which the icon slot puts back to light, and the database
// that the grid slot opens before it builds its view.
class TestSoundForms : public QObject {
    Q_OBJECT
private slots:
    void addSoundForm()
    {
        add_sound::uiWidget host;
        const add_sound::uiWidget &ui = host;
        // Each row gives an object name, its class and, for some, a text. Rows with only two
        // fields leave the text out, as for CaptionLabel_3.
        const QList<formcheck::Expected> table{
            {"Form", "add_sound::uiWidget", "Form"},
            {"horizontalLayout", "QHBoxLayout"},
            {"SubtitleLabel", "kit::SubtitleLabel", "创建音色"},
            {"CaptionLabel", "kit::CaptionLabel", "上传纯净音频文件，将从该音频样本进行克隆。"},
            {"qiwdget_biankuang", "QWidget"},
            {"verticalLayout_7", "QVBoxLayout"},
            {"widget_4", "QWidget"},
            {"IconWidget_2", "kit::IconWidget"},
            {"BodyLabel_5", "kit::BodyLabel", "点击上传参考音频"},
            {"widget", "QWidget"},
            {"TransparentToolButton", "kit::TransparentToolButton", ""},
            {"CaptionLabel_3", "kit::CaptionLabel"},
            {"CaptionLabel_4", "kit::CaptionLabel", "错误提示"},
            {"VerticalSeparator", "kit::VerticalSeparator"},
            {"BodyLabel_4", "kit::BodyLabel", "音色名称"},
            {"LineEdit_3", "kit::LineEdit", ""},
            {"BodyLabel_2", "kit::BodyLabel", "语种"},
            {"ComboBox", "kit::ComboBox", "语种:自动识别"},
            {"BodyLabel", "kit::BodyLabel", "参考文本"},
            {"PushButton_2", "kit::PushButton", "识别"},
            {"PushButton", "kit::PushButton", "停止"},
            {"PlainTextEdit", "kit::PlainTextEdit"},
        };
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(host), QStringList());
        QCOMPARE(ui.horizontalLayout->spacing(), 16);
        // Minimum and maximum are the same, which fixes the box at 320 by 150 whatever room the
        // layout has. The icon and the text edit below have only their maximum checked.
        QCOMPARE(ui.qiwdget_biankuang->minimumSize(), QSize(320, 150));
        QCOMPARE(ui.qiwdget_biankuang->maximumSize(), QSize(320, 150));
        QCOMPARE(ui.IconWidget_2->maximumSize(), QSize(20, 20));
        QCOMPARE(ui.PlainTextEdit->maximumHeight(), 180);
        QCOMPARE(ui.LineEdit_3->placeholderText(), QStringLiteral("用于自己辨识，不影响效果"));
        QCOMPARE(ui.PlainTextEdit->placeholderText(), QStringLiteral("上传的音频中所说的准确文字，越准确效果越好。"));
        QCOMPARE(ui.BodyLabel_5->pixelFontSize(), 15);
        // The label carries one colour for each theme, so both can be checked without switching
        // the theme.
        QCOMPARE(ui.CaptionLabel_3->lightColor(), QColor(102, 102, 102));
        QCOMPARE(ui.CaptionLabel_3->darkColor(), QColor(213, 213, 213));
        // The reference-text row: label, recognise, stop, then the free width.
        QCOMPARE(ui.horizontalLayout_2->itemAt(1)->widget(), ui.PushButton_2);
        QCOMPARE(ui.horizontalLayout_2->itemAt(2)->widget(), ui.PushButton);
        // spacerItem() gives null for an item that holds a widget, so this fails if another widget
        // is put after the stop button.
        QVERIFY(ui.horizontalLayout_2->itemAt(3)->spacerItem());
    }

    void soundItemForm()
    {
        SoundItem host;
        const SoundItem &ui = host;
        const QList<formcheck::Expected> table{
            {"Form", "SoundItem", "Form"},
            {"verticalLayout", "QVBoxLayout"},
            {"horizontalLayout", "QHBoxLayout"},
            {"StrongBodyLabel", "kit::StrongBodyLabel", "名称"},
            {"PillPushButton", "kit::PillPushButton", "CN"},
            {"PushButton", "kit::PushButton", "添加到我的音色"},
            {"CaptionLabel", "kit::CaptionLabel"},
            {"HorizontalSeparator", "kit::HorizontalSeparator"},
            {"frame", "QFrame"},
            {"horizontalLayout_3", "QHBoxLayout"},
            {"TransparentToolButton", "kit::TransparentToolButton", ""},
            {"TransparentToolButton_3", "kit::TransparentToolButton", ""},
            {"TransparentToolButton_2", "kit::TransparentToolButton", ""},
        };
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(host), QStringList());
        // The language pill is a button class used disabled, so it takes no clicks.
        QVERIFY(!ui.PillPushButton->isEnabled());
        QCOMPARE(ui.PillPushButton->maximumSize(), QSize(100, 22));
        // Equal limits hold the text at 35 pixels. With word wrap on, a long text breaks into
        // lines but cannot make one card taller than another through this label.
        QCOMPARE(ui.CaptionLabel->minimumHeight(), 35);
        QCOMPARE(ui.CaptionLabel->maximumHeight(), 35);
        QVERIFY(ui.CaptionLabel->wordWrap());
        // The listen button comes first and the spacer follows it, so the free width lies between
        // it and whatever stands further right in the row.
        QCOMPARE(ui.horizontalLayout_3->itemAt(0)->widget(), ui.TransparentToolButton);
        QVERIFY(ui.horizontalLayout_3->itemAt(1)->spacerItem());
    }

    // The card's edit and delete icons stay readable on the dark card.
    void soundItemIconsFollowTheTheme()
    {
        // One card serves both themes. It is built before the first switch, so the test shows that
        // an existing card changes its icons without being rebuilt.
        const SoundItem card;
        for (const bool dark : {false, true}) {
            kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
            const QColor grey(dark ? QStringLiteral("#aaaaaa") : QStringLiteral("#666666"));
            for (const char *name : {"TransparentToolButton_3", "TransparentToolButton_2"}) {
                // The lookup goes by object name, so renaming either button in the form breaks
                // this loop as well as the table above.
                const auto *button = card.findChild<kit::TransparentToolButton *>(QLatin1String(name));
                // The icon is fetched again after each switch: #666666 is expected in light and
                // #aaaaaa in dark.
                QCOMPARE(testsupport::dominantColour(button->kitIcon().qicon()), grey);
            }
        }
        // The theme belongs to the whole application, so it is set back for the slots that follow.
        kit::setTheme(kit::Theme::Light);
    }

    void soundListForm()
    {
        // Declared before the view, so the folder with the database file is removed only after the
        // view is destroyed.
        QTemporaryDir dir;
        // This has to come before the view, which fills its grid from the database while it is
        // being constructed. A new file has no voices, which gives the empty state checked below.
        QVERIFY(VeskAIDBDatabase::construct(dir.filePath("veskai.db")));
        MyAddSoundView host;
        const MyAddSoundView &ui = host;
        const QList<formcheck::Expected> table{
            {"MyAddSoundView", "MyAddSoundView", "Form"},
            {"verticalLayout", "QVBoxLayout"},
            {"SingleDirectionScrollArea", "kit::SingleDirectionScrollArea"},
            {"scrollAreaWidgetContents", "QWidget"},
            {"gridLayout_2", "QGridLayout"},
            {"CaptionLabel", "kit::CaptionLabel", "还没有任何内容"},
        };
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(host), QStringList());
        // The widget adds no margin of its own. The 9 pixels around the content come from its
        // layout alone, so the two do not add up.
        QCOMPARE(host.contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(ui.verticalLayout->contentsMargins(), QMargins(9, 9, 9, 9));
        QCOMPARE(ui.SingleDirectionScrollArea->orientation(), Qt::Vertical);
        QVERIFY(ui.SingleDirectionScrollArea->widgetResizable());
        QCOMPARE(ui.gridLayout_2->spacing(), 16);
        QCOMPARE(ui.gridLayout_2->contentsMargins().top(), 0);
        QCOMPARE(ui.gridLayout_2->count(), 0);  // no voices: no cards and no spacer
        QCOMPARE(ui.CaptionLabel->alignment(), Qt::AlignCenter);
    }
};

QTEST_MAIN(TestSoundForms)
#include "tst_soundforms.moc"
