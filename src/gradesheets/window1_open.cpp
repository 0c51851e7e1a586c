#include "app/app.h"
#include "gradesheets/gradefile.h"
#include "gradesheets/window1.h"
#include "platform/busycursor.h"

#include <QPushButton>

namespace gradesheets {
namespace {

// The input file types, by name, that the open dialog lists.
const QString kInputFileFilter =
    QStringLiteral("text/tab-separated-values; text/comma-separated-values; text/plain");

} // namespace

void Window1::processopen() {
    auto* input = ListBox1();
    auto* print = PushButtonPrint();
    auto* save = PushButtonSave();

    person = 0;
    input->RemoveAllRows();
    print->setVisible(false);
    save->setVisible(false);

    platform::Services& services = app_.services();
    const std::optional<QString> path =
        services.dialogs.openFile(this, app_.fileTypes().registry.nameFilters(kInputFileFilter));
    if (!path) {
        return;
    }
    // A large book takes seconds to read and lay out; the dialog is closed by now.
    const platform::BusyCursor busy;
    const QString text = DecodeGradeFile(services.readFile(*path));
    nxmax = 0;
    a.clear();

    // The input list is filled in one step; a failure part-way still shows what was read.
    QStringList rows;
    try {
        ReadGradeLines(text, a, person, nxmax, rows);
    } catch (...) {
        input->setRows(std::move(rows));
        throw;
    }
    input->setRows(std::move(rows));

    processchange();
    print->setVisible(true);
    save->setVisible(true);
}

void Window1::PushButtonOpen_Pressed(QPushButton*) {
    processopen();
}

} // namespace gradesheets
