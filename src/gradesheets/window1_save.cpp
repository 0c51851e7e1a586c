#include "app/app.h"
#include "gradesheets/pagesfile.h"
#include "gradesheets/window1.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"

namespace gradesheets {

void Window1::PushButtonSave_Pressed(QPushButton*) {
    const std::optional<QString> path = app_.services().dialogs.saveFile(
        this, {QStringLiteral("Text files (*.txt)")}, QStringLiteral("Gradesheets.txt"));
    if (!path) {
        return;
    }
    // The pages of a large book take seconds to write; the dialog is closed by now.
    const platform::BusyCursor busy;
    const platform::ListBox* output = ListBox2();
    WritePagesFile(*path, {.count = [output] { return output->RowCount(); },
                           .text = [output](qsizetype row) { return output->CellTextAt(row, 0); }});
}

} // namespace gradesheets
