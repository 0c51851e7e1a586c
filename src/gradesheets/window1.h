#pragma once

#include "platform/celltable.h"
#include "platform/desktopwindow.h"
#include "platform/exceptions.h"
#include "platform/listbox.h"

#include <QString>

#include <cstdint>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace app {
class App;
}

namespace gradesheets {

// The sizes of the two lists for a main window of width by height, computed without bounds.
struct ListSizes {
    std::int64_t listWidth = 0;    // both lists
    std::int64_t outputHeight = 0; // ListBox2
};
constexpr ListSizes listSizesFor(std::int64_t width, std::int64_t height) {
    return {width - 20, height - 251};
}

// The main window: reads a grade file into its cell table, shows one page per person, and
// saves and prints the pages. Closing it discards the loaded file.
class Window1 final : public platform::DesktopWindow {
    Q_OBJECT
public:
    explicit Window1(app::App& app);
    ~Window1() override;

    // The largest number of fields on any line of the grade file last read.
    std::int64_t nxmax = 0;
    // The number of lines read from the grade file last read; 0 while none is loaded.
    std::int64_t person = 0;
    // The cell table, addressed a(column, row), both from 1.
    platform::CellTable a;

    // Controls, reached by name.
    QPushButton* PushButtonOpen() const;  // "Open": chooses and reads a grade file
    QLabel* StaticText1() const;          // what the program does, at the window's top
    platform::ListBox* ListBox1() const;  // the input list: the grade file's lines as read
    platform::ListBox* ListBox2() const;  // the output list: the pages, one row per line
    QLabel* StaticText2() const;          // caption of the input list
    QLabel* StaticText3() const;          // caption of the output list
    QPushButton* PushButtonPrint() const; // "Print": prints the pages; shown once a file is read
    QTextEdit* EditField1() const;        // the hidden print staging area, one person's block
    QPushButton* PushButtonSave() const;  // "Save": writes the pages to a file; shown once a file is read
    QLineEdit* EditField2() const;        // left heading width of a pair line
    QLabel* StaticText4() const;          // caption of the two heading widths
    QLineEdit* EditField3() const;        // right heading width of a pair line
    QCheckBox* CheckBox1() const;         // ticked: the last row holds each column's maximum
    QLabel* StaticText5() const;          // caption of the people-per-sheet field
    QLineEdit* EditField4() const;        // people printed per sheet
    QLabel* Label1() const;               // the "high?" warning: the pages may not fit that many a sheet

    // The shared menu's items.
    QAction* MenuFile() const;
    QAction* FileQuit() const;
    QAction* Checkforupdates() const;
    QAction* FileOpen() const;
    QAction* FileNew() const;

    // Commands.
    void processopen();
    void processchange();

    // Control events.
    void PushButtonOpen_Pressed(QPushButton* button);
    void PushButtonPrint_Pressed(QPushButton* button);
    void PushButtonSave_Pressed(QPushButton* button);
    void EditField2_TextChanged(QLineEdit* field);
    void EditField3_TextChanged(QLineEdit* field);
    void CheckBox1_ValueChanged(QCheckBox* box);
    void EditField4_TextChanged(QLineEdit* field);

    bool IsEventImplemented(const QString& eventName) const;

protected:
    void CreateControls() override;
    void Layout() override;
    void Event_Opening() override;
    void Event_Resized() override;

private:
    void _CreateControls0();
    void bindEvents();
    void layoutChanged();

    app::App& app_;
};

} // namespace gradesheets
