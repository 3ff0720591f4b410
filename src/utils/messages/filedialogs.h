#pragma once

#include "platform/seam.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

// The modal file choosers, with the arguments of Qt's static ones. An empty result (or list)
// means the user cancelled. Tests install their own to answer without a modal loop.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter) = 0;
    virtual QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                         const QString &filter) = 0;
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter) = 0;
    virtual QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                         QFileDialog::Options options) = 0;
};

// The choosers in force; by default Qt's.
FileDialogs &fileDialogs();
using ScopedFileDialogs = ScopedSeam<FileDialogs>;
