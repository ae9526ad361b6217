/*
 * Holds a borrowed pointer to the dialog back end; while it is null, a Qt one built on first use
 * answers.
 */
#include "gui/GuiDialogs.h"

#include "gui/QtDialogs.h"

namespace {
GuiDialogBackend* installed = nullptr;
} // namespace

GuiDialogBackend& GuiDialogs() {
    if (installed != nullptr) return *installed;
    static QtDialogs qt;
    return qt;
}

GuiDialogBackend* SetGuiDialogBackend(GuiDialogBackend* backend) {
    GuiDialogBackend* previous = installed;
    installed = backend;
    return previous;
}
