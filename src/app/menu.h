#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;

namespace app {

// The program's one menu, "File", built once per run. Every main window shows this same menu
// in a menu bar of its own, since a Qt menu bar belongs to one window.
class Menu final : public QObject {
    Q_OBJECT
public:
    explicit Menu(QObject* parent = nullptr);
    ~Menu() override;

    QMenu* fileMenu() const { return fileMenu_.get(); }

    // The item of that name ("MenuFile", "FileNew", "FileOpen", "Checkforupdates", "FileQuit").
    // Throws NilObjectException when there is none.
    QAction* item(const QString& name) const;

private:
    void Untitled0();

    std::unique_ptr<QMenu> fileMenu_;
};

} // namespace app
