#include "gradesheets/window1.h"

namespace gradesheets {

void Window1::processopen() {}

void Window1::PushButtonOpen_Pressed(QPushButton*) { processopen(); }

} // namespace gradesheets
