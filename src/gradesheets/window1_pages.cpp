#include "gradesheets/window1.h"

namespace gradesheets {

void Window1::processchange() {}

void Window1::layoutChanged() {
    if (person >= 1) {
        processchange();
    }
}

void Window1::EditField2_TextChanged(QLineEdit*) { layoutChanged(); }
void Window1::EditField3_TextChanged(QLineEdit*) { layoutChanged(); }
void Window1::CheckBox1_ValueChanged(QCheckBox*) { layoutChanged(); }
void Window1::EditField4_TextChanged(QLineEdit*) { layoutChanged(); }

} // namespace gradesheets
