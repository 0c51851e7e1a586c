#include "app/app.h"
#include "gradesheets/pagesfile.h"
#include "gradesheets/window1.h"
#include "platform/dialogs.h"

namespace gradesheets {

void Window1::PushButtonSave_Pressed(QPushButton*) {
    const std::optional<QString> path = app_.services().dialogs.saveFile(
        this, {QStringLiteral("Text files (*.txt)")}, QStringLiteral("Gradesheets.txt"));
    if (!path) {
        return;
    }
    WritePagesFile(*path, {.count = [this] { return required<platform::ListBox>("ListBox2")->RowCount(); },
                           .text =
                               [this](qsizetype row) {
                                   return required<platform::ListBox>("ListBox2")->CellTextAt(row, 0);
                               }});
}

} // namespace gradesheets
