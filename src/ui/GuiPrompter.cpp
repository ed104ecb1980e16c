/*
 * Implements Prompter with modal Qt message boxes and file dialogs, each parented to the active
 * window. Every message box uses the same fixed title. question returns true only for Yes, so any
 * other way of closing the box counts as No.
 */
#include "GuiPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QStringLiteral("Veltrano Contact Manager"), text, buttons,
                    QApplication::activeWindow());
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void GuiPrompter::confirmation(const QString& text)
{
    show(QMessageBox::Question, text, QMessageBox::Ok);
}

void GuiPrompter::information(const QString& text)
{
    show(QMessageBox::Information, text, QMessageBox::Ok);
}

void GuiPrompter::error(const QString& text)
{
    show(QMessageBox::Critical, text, QMessageBox::Ok);
}

void GuiPrompter::warning(const QString& text)
{
    show(QMessageBox::Warning, text, QMessageBox::Ok);
}

bool GuiPrompter::question(const QString& text)
{
    return show(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

// Save and open requests differ in accept mode, and a directory request lists folders only. An
// open request accepts any name unless mustExist is set, and overwrite confirmation is off unless
// the request asks for it. Cancelling, or a dialog with no selection, gives an empty string.
QString GuiPrompter::fileName(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.proposed,
                       request.filter);
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.kind == FileDialogRequest::Kind::Directory) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(save || !request.mustExist ? QFileDialog::AnyFile
                                                      : QFileDialog::ExistingFile);
    }
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
