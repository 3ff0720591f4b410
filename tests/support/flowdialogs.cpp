/*
 * Answers a dialog by its class without showing it: the class name is noted first, then the dialog
 * is accepted, rejected or handed a result straight away, and its result code is returned as from
 * a real run.
 */
#include "support/flowdialogs.h"

#include "config/appglobal.h"
#include "widgets/inputbox.h"
#include "widgets/modeldownwidget.h"
#include "widgets/upfilebox.h"
#include "widgets/upfileboxcard.h"

#include "kit/plaintextedit.h"

int AnsweringFlowDialogs::exec(QDialog &dialog)
{
    opened << QString::fromLatin1(dialog.metaObject()->className());
    if (qobject_cast<modeldownWidget *>(&dialog)) {
        // As the real dialog: the installation sets the flag before its run returns.
        if (installs)
            appglobal.serviceisdown = true;
        // Rejected even after an installation, so only the flag tells the two outcomes apart.
        dialog.reject();
    } else if (auto *text = qobject_cast<InputBox *>(&dialog)) {
        textConfig = inputbox::UPJSONDATA();
        if (typed) {
            text->PlainTextEdit->setPlainText(*typed);
            text->accept();
        } else {
            text->reject();
        }
    } else if (auto *file = qobject_cast<UpfileBox *>(&dialog)) {
        fileConfig = upfilebox::UPJSONDATA();
        if (analysed)
            file->_doneclose(*analysed);
        else
            file->reject();
    } else {
        // Any other dialog counts as cancelled.
        dialog.reject();
    }
    return dialog.result();
}
