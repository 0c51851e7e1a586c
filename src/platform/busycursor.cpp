#include "platform/busycursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

BusyCursor::BusyCursor() {
    // Logic run without a GUI application (benchmarks, some tests) has no cursor to change.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        shown_ = true;
    }
}

BusyCursor::~BusyCursor() {
    if (shown_ && QCoreApplication::instance()) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace platform
