/*
 * Runs Qt's modal file and message dialogs and turns what the user did into a return value: a
 * chosen path or nothing, or whether the proceed button was clicked. Each dialog lives on the
 * stack, runs through exec() and is gone when its method returns.
 */
#include "platform/qtdialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

std::optional<QString> QtDialogs::openFile(QWidget* parent, const QStringList& nameFilters) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters);
    // A cancelled dialog and an accepted one with no selection both give nothing; otherwise only
    // the first selected path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::saveFile(QWidget* parent, const QStringList& nameFilters,
                                           const QString& proposedName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    // The proposed name only fills in the name field; the user may change it, and the dialog's
    // selection is returned.
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::showError(QWidget* parent, const QString& title, const QString& message) {
    // The message quotes paths and servers' answers: plain text, never markup.
    QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::askToProceed(QWidget* parent, const QString& title, const QString& message,
                             const QString& proceedText) {
    // With NoButton, the only buttons are the two added below. Cancel is the default, so Enter,
    // Escape or closing the box returns false; only a click on proceed returns true.
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    const QPushButton* proceed = box.addButton(proceedText, QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    return box.clickedButton() == proceed;
}

} // namespace platform
