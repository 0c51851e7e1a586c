#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <optional>
#include <span>

class QWidget;

namespace platform {

enum class ControlKind { Button, Label, ListBox, TextArea, TextField, CheckBox, ProgressBar };

// Window edges a control keeps its distance to when the window changes size.
enum Lock : unsigned { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

// A control's stored settings: one row of a window's control table.
struct ControlSettings {
    const char* name = "";
    ControlKind kind = ControlKind::Label;
    QRect geometry = {};                         // pixels, relative to the window's content area
    QString text = {};                           // caption, label text or field text
    QString fontName = QStringLiteral("System"); // "System": the application font's family
    int fontSize = 0;                            // see fontFor(); 0: the toolkit's default size
    bool bold = false;
    bool visible = true;
    unsigned locks = LockLeft | LockTop;
    int tabIndex = 0;
    bool tabStop = true;
    bool multiline = false;
    bool hasBorder = true;
    bool isDefault = false; // buttons: the window's default button
    int state = 0;          // check boxes: 0 unchecked, 1 checked, 2 indeterminate; progress bars: maximum
    Qt::Alignment alignment = Qt::AlignLeft;
    // Set before the stored settings, as colours come first.
    std::optional<QColor> textColor = std::nullopt;
    std::optional<QColor> backgroundColor = std::nullopt;
};

// Makes each control of the table on parent, in table order, under its name, with its colours
// and settings, then sets the tab order by tabIndex.
void createControls(QWidget* parent, std::span<const ControlSettings> table);

// Keeps every control's locked edges at their stored distance from the content's edges, for a
// table whose geometry was designed for a content area of designSize.
void applyLockedEdges(QWidget* parent, std::span<const ControlSettings> table, QSize designSize);

} // namespace platform
