#pragma once

#include "platform/seam.h"

class QDialog;

// Runs a page's own modal dialog (the split dialog, for one) and gives its exec() result.
// Tests install their own to work the dialog's controls and answer without a modal loop.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int exec(QDialog &dialog) = 0;
};

// The runner in force; by default the dialog's own modal loop.
DialogRunner &dialogRunner();
using ScopedDialogRunner = ScopedSeam<DialogRunner>;
