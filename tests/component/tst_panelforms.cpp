// The step panels' own forms as designed: the widgets both pages place, with their names and texts.
#include "support/formcheck.h"
#include "component/panels/proofreadpanel.h"
#include "component/panels/transcriptionpanel.h"

#include "kit/pushbutton.h"

#include <QBoxLayout>
#include <QTest>

// Builds each generated form on a bare widget, without the panel class around it, so what is
// checked comes from setupUi alone and needs no page or worker.
class TestPanelForms : public QObject {
    Q_OBJECT
private slots:
    void proofreadPanelForm()
    {
        // The host owns the widgets that setupUi creates, and the form just points to them, so the
        // form is used while the host is alive.
        QWidget host;
        Ui_ProofreadPanelForm form;
        form.setupUi(&host);
        using formcheck::Expected;
        const QList<Expected> table{
            {"ProofreadPanel", "QWidget", ""},
            {"proofreadLayout", "QHBoxLayout"},
            {"PushButton_7", "kit::PushButton", "字幕校对"},
            {"PushButton_6", "kit::PushButton", "停止校对"},
        };
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(form.PushButton_7->toolTip(), QStringLiteral("使用AI智能修复字幕中的错别字"));
        // A default QMargins is zero on all four sides: the panel adds no inset of its own to the
        // page that holds it.
        QCOMPARE(form.proofreadLayout->contentsMargins(), QMargins());
        QCOMPARE(form.proofreadLayout->spacing(), 9);
    }

    void transcriptionPanelForm()
    {
        QWidget host;
        Ui_TranscriptionPanelForm form;
        form.setupUi(&host);
        using formcheck::Expected;
        // The first entry is the host itself, which setupUi has given its name.
        const QList<Expected> table{
            {"TranscriptionPanel", "QWidget", ""},
            {"transcriptionLayout", "QHBoxLayout"},
            {"PushButton_5", "kit::PushButton", "停止转写"},
            {"PrimaryPushButton", "kit::PrimaryPushButton", "开始转写"},
        };
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(form.transcriptionLayout->contentsMargins(), QMargins());
        QCOMPARE(form.transcriptionLayout->spacing(), 9);
    }
};

QTEST_MAIN(TestPanelForms)
#include "tst_panelforms.moc"
