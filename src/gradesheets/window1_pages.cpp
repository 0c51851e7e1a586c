/*
 * Rebuilds the output list's pages from the current cell table and layout fields, and shows or
 * hides the "high?" warning. processchange gathers the table and the settings into one layout and
 * hands it to the output list as a shared row source. Each layout field's change event goes
 * through layoutChanged, which rebuilds only once a file has been read.
 */
#include "gradesheets/pagebuilder.h"
#include "gradesheets/window1.h"
#include "platform/busycursor.h"
#include "platform/textops.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace gradesheets {

void Window1::processchange() {
    const platform::BusyCursor busy;
    auto* output = ListBox2();
    PageLayout layout{.cells = a,
                      .person = person,
                      .nxmax = nxmax,
                      .leftWidth = headingWidth(EditField2()->text()),
                      .rightWidth = headingWidth(EditField3()->text()),
                      .maxima = CheckBox1()->isChecked()};
    // The rows are made from this snapshot as the list shows them, and saving and printing walk them.
    output->setRowSource(std::make_shared<const PageRows>(std::move(layout)));
    const double peoplePerPage = platform::TextToDouble(EditField4()->text());
    Label1()->setVisible(pagesTooHigh(half(nxmax), peoplePerPage));
}

void Window1::layoutChanged() {
    // person stays 0 until a grade file has been read, so edits made before then change nothing.
    if (person >= 1) {
        processchange();
    }
}

void Window1::EditField2_TextChanged(QLineEdit*) {
    layoutChanged();
}
void Window1::EditField3_TextChanged(QLineEdit*) {
    layoutChanged();
}
void Window1::CheckBox1_ValueChanged(QCheckBox*) {
    layoutChanged();
}
void Window1::EditField4_TextChanged(QLineEdit*) {
    layoutChanged();
}

} // namespace gradesheets
