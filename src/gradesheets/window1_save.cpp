#include "gradesheets/window1.h"

namespace gradesheets {

void Window1::PushButtonSave_Pressed(QPushButton*) {}

} // namespace gradesheets
