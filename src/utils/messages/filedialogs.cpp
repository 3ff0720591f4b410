/*
 * Passes each request unchanged to the QFileDialog static function of the same name. Callers reach
 * it through fileDialogs(), which gives the installed implementation or else this one.
 */
#include "utils/messages/filedialogs.h"

namespace {

class QtFileDialogs final : public FileDialogs {
public:
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    }
    // Qt's selected-filter output is not asked for, so a caller has to go by the returned name.
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
    QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                 QFileDialog::Options options) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir, options);
    }
};

}  // namespace

FileDialogs &fileDialogs()
{
    // Kept until exit, so the reference handed out stays valid between calls.
    static QtFileDialogs qt;
    return Seam<FileDialogs>::get(qt);
}
