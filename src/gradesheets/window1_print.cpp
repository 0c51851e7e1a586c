#include "gradesheets/window1.h"

namespace gradesheets {

void Window1::PushButtonPrint_Pressed(QPushButton*) {}

} // namespace gradesheets
