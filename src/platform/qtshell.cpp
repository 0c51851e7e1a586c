#include "platform/qtshell.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPalette>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

QString QtShell::desktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

bool QtShell::openWithDefaultApplication(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtShell::darkAppearance() {
    // Qt 6.4 has no colour-scheme query; a dark theme shows light text on a dark window.
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace platform
