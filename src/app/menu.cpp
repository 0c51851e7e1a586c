/*
 * Builds the File menu once, from a fixed table, as QAction children of the Menu object that
 * item() later finds by object name, and makes the quit item end the application.
 */
#include "app/menu.h"

#include "platform/exceptions.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace app {
namespace {

struct ItemSettings {
    const char* name;
    const char* text;
    const char* shortcut;
};

// The File menu's items in screen order; the quit item comes last.
constexpr ItemSettings kFileItems[] = {
    {"FileNew", "Show Window", "Ctrl+N"},
    {"FileOpen", "Open tab-text file", "Ctrl+O"},
    {"Checkforupdates", "Check for updates...", ""},
    {"FileQuit", "Quit", "Ctrl+Q"},
};

} // namespace

Menu::Menu(QObject* parent) : QObject(parent) {
    Untitled0();
}

Menu::~Menu() = default;

void Menu::Untitled0() {
    fileMenu_ = std::make_unique<QMenu>(QStringLiteral("File"));
    fileMenu_->menuAction()->setObjectName(QStringLiteral("MenuFile"));
    for (const ItemSettings& s : kFileItems) {
        // The parent is this Menu, not the QMenu, because item() searches only this object's
        // direct children.
        auto* action = new QAction(QString::fromLatin1(s.text), this);
        action->setObjectName(QString::fromLatin1(s.name));
        // The update item's empty shortcut text gives an empty key sequence, so it has no
        // shortcut.
        action->setShortcut(QKeySequence(QString::fromLatin1(s.shortcut)));
        fileMenu_->addAction(action);
    }
    QAction* quit = item(QStringLiteral("FileQuit"));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

QAction* Menu::item(const QString& name) const {
    // The menu's own action is not one of those children, so its name is answered apart.
    if (name == QLatin1String("MenuFile")) {
        return fileMenu_->menuAction();
    }
    if (auto* action = findChild<QAction*>(name, Qt::FindDirectChildrenOnly)) {
        return action;
    }
    throw platform::NilObjectException(QStringLiteral("The File menu has no item \"%1\".").arg(name));
}

} // namespace app
