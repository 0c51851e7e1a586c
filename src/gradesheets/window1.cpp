/*
 * Sets up the grade sheets main window from one static table of control settings. `CreateControls`
 * builds every control from that table and then wires the buttons, the three number fields and the
 * check box to their handlers. `Layout` attaches the app's File menu and sizes the content to the
 * design size. `Opening` resets `person` and the two column-width fields, and `Resized` stretches
 * the two lists and reapplies the table's edge locks. Controls are always reached by the name they
 * were created under, so the table, the accessors and `bindEvents` must agree on names.
 */
#include "gradesheets/window1.h"

#include "app/app.h"
#include "platform/controltable.h"
#include "platform/exceptions.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <limits>

namespace gradesheets {
namespace {

using platform::ControlKind;
using platform::ControlSettings;
using platform::LockLeft;
using platform::LockRight;
using platform::LockTop;

// Serves both as the first content size and as the size the table's geometries and edge locks are
// measured against when the window is resized.
constexpr QSize kDesignSize{640, 600};

const QColor kBlack{0, 0, 0};
const QColor kWhite{255, 255, 255};
const QColor kWarningRed{0xFF, 0x26, 0x00};

const QString kDescription = QStringLiteral(
    "This program takes a tab or comma delimited Excel TEXT file where the first row is column headings "
    "and subsequent rows contain a name and grades for each person, and produces a page for each person "
    "with their assignment grades.");

// Labels share Arial 12 in black; each call gives its own edge locks and tab index.
ControlSettings label(const char* name, QRect geometry, QString text, unsigned locks, int tabIndex) {
    return {.name = name,
            .kind = ControlKind::Label,
            .geometry = geometry,
            .text = std::move(text),
            .fontName = QStringLiteral("Arial"),
            .fontSize = 12,
            .locks = locks,
            .tabIndex = tabIndex,
            .textColor = kBlack};
}

// Fields are white and locked to the top and right edges, so they follow the window's right side
// as it widens.
ControlSettings field(const char* name, QRect geometry, QString text, int tabIndex) {
    return {.name = name,
            .kind = ControlKind::TextField,
            .geometry = geometry,
            .text = std::move(text),
            .fontSize = 12,
            .locks = LockTop | LockRight,
            .tabIndex = tabIndex,
            .textColor = kBlack,
            .backgroundColor = kWhite};
}

// Buttons differ only in visibility: Print and Save start hidden, Open shown.
ControlSettings button(const char* name, QRect geometry, QString text, bool visible, int tabIndex) {
    return {.name = name,
            .kind = ControlKind::Button,
            .geometry = geometry,
            .text = std::move(text),
            .fontSize = 12,
            .visible = visible,
            .locks = LockTop | LockRight,
            .tabIndex = tabIndex};
}

// Lists use Courier, a fixed-pitch face, so the character-counted columns of the pages line up;
// they set no edge locks.
ControlSettings list(const char* name, QRect geometry, int tabIndex) {
    return {.name = name,
            .kind = ControlKind::ListBox,
            .geometry = geometry,
            .fontName = QStringLiteral("Courier"),
            .fontSize = 12,
            .tabIndex = tabIndex};
}

// The sixteen controls in creation order.
const std::vector<ControlSettings>& controlTable() {
    // Built once on first use and shared by `createControls` and `applyLockedEdges`. Tab order
    // follows the `tabIndex` values, not creation order: `CheckBox1` is created thirteenth but has
    // tab index 6.
    static const std::vector<ControlSettings> table = [] {
        std::vector<ControlSettings> t;
        t.push_back(button("PushButtonOpen", {480, 4, 69, 20}, QStringLiteral("Open"), true, 0));
        ControlSettings description =
            label("StaticText1", {10, 2, 358, 66}, kDescription, LockLeft | LockTop, 1);
        description.fontName = QStringLiteral("Arial\r\n");
        description.multiline = true;
        t.push_back(description);
        t.push_back(list("ListBox1", {10, 89, 620, 120}, 2));
        t.push_back(list("ListBox2", {10, 239, 620, 346}, 3));
        ControlSettings inputHeading =
            label("StaticText2", {10, 69, 136, 20}, QStringLiteral("Input file contents"), 0, 4);
        inputHeading.bold = true;
        t.push_back(inputHeading);
        ControlSettings outputHeading =
            label("StaticText3", {10, 218, 79, 20}, QStringLiteral("Output"), 0, 5);
        outputHeading.bold = true;
        t.push_back(outputHeading);
        t.push_back(button("PushButtonPrint", {480, 212, 69, 20}, QStringLiteral("Print"), false, 7));
        t.push_back({.name = "EditField1",
                     .kind = ControlKind::TextArea,
                     .geometry = {116, 213, 349, 22},
                     .fontName = QStringLiteral("Courier"),
                     .fontSize = 12,
                     .visible = false,
                     .locks = 0,
                     .tabIndex = 8,
                     .multiline = true,
                     .textColor = kBlack,
                     .backgroundColor = kWhite});
        t.push_back(button("PushButtonSave", {556, 212, 69, 20}, QStringLiteral("Save"), false, 9));
        // The two fields on the "Column name lengths:" row start at 20; `Opening` sets the same
        // text again.
        t.push_back(field("EditField2", {549, 46, 38, 18}, QStringLiteral("20"), 10));
        t.push_back(label("StaticText4", {420, 46, 131, 20}, QStringLiteral("Column name lengths:"),
                          LockTop | LockRight, 11));
        t.push_back(field("EditField3", {588, 46, 38, 18}, QStringLiteral("20"), 12));
        t.push_back({.name = "CheckBox1",
                     .kind = ControlKind::CheckBox,
                     .geometry = {417, 20, 200, 33},
                     .text = QStringLiteral("Last row contains point maxima"),
                     .fontName = QStringLiteral("Arial"),
                     .fontSize = 12,
                     .locks = LockTop | LockRight,
                     .tabIndex = 6,
                     .state = 1});
        t.push_back(label("StaticText5", {420, 65, 147, 20}, QStringLiteral("People printed per page:"),
                          LockTop | LockRight, 13));
        // Starts at 1; the hidden red "high?" label is placed just to its right.
        t.push_back(field("EditField4", {560, 65, 38, 18}, QStringLiteral("1"), 14));
        ControlSettings warning =
            label("Label1", {604, 65, 31, 20}, QStringLiteral("high?"), LockTop | LockRight, 15);
        warning.visible = false;
        warning.textColor = kWarningRed;
        t.push_back(warning);
        return t;
    }();
    return table;
}

// Turns a computed size into one a widget takes: -5 becomes 0, and 3,000,000,000 becomes the
// largest int.
int toWidgetSize(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
}

} // namespace

// The app's exception handling goes to the base window; `app_` is kept for the shared menu and the
// implicit window.
Window1::Window1(app::App& app) : platform::DesktopWindow(app.exceptions()), app_(app) {}

Window1::~Window1() = default;

// Each accessor looks its control up by the name given in `controlTable`; renaming a table entry
// means changing it here and in `bindEvents` too.
QPushButton* Window1::PushButtonOpen() const {
    return required<QPushButton>("PushButtonOpen");
}
QLabel* Window1::StaticText1() const {
    return required<QLabel>("StaticText1");
}
platform::ListBox* Window1::ListBox1() const {
    return required<platform::ListBox>("ListBox1");
}
platform::ListBox* Window1::ListBox2() const {
    return required<platform::ListBox>("ListBox2");
}
QLabel* Window1::StaticText2() const {
    return required<QLabel>("StaticText2");
}
QLabel* Window1::StaticText3() const {
    return required<QLabel>("StaticText3");
}
QPushButton* Window1::PushButtonPrint() const {
    return required<QPushButton>("PushButtonPrint");
}
QTextEdit* Window1::EditField1() const {
    return required<QTextEdit>("EditField1");
}
QPushButton* Window1::PushButtonSave() const {
    return required<QPushButton>("PushButtonSave");
}
QLineEdit* Window1::EditField2() const {
    return required<QLineEdit>("EditField2");
}
QLabel* Window1::StaticText4() const {
    return required<QLabel>("StaticText4");
}
QLineEdit* Window1::EditField3() const {
    return required<QLineEdit>("EditField3");
}
QCheckBox* Window1::CheckBox1() const {
    return required<QCheckBox>("CheckBox1");
}
QLabel* Window1::StaticText5() const {
    return required<QLabel>("StaticText5");
}
QLineEdit* Window1::EditField4() const {
    return required<QLineEdit>("EditField4");
}
QLabel* Window1::Label1() const {
    return required<QLabel>("Label1");
}

// Menu actions belong to the app's shared menu and are found there by name, not among the window's
// controls.
QAction* Window1::MenuFile() const {
    return app_.menu().item(QStringLiteral("MenuFile"));
}
QAction* Window1::FileQuit() const {
    return app_.menu().item(QStringLiteral("FileQuit"));
}
QAction* Window1::Checkforupdates() const {
    return app_.menu().item(QStringLiteral("Checkforupdates"));
}
QAction* Window1::FileOpen() const {
    return app_.menu().item(QStringLiteral("FileOpen"));
}
QAction* Window1::FileNew() const {
    return app_.menu().item(QStringLiteral("FileNew"));
}

void Window1::CreateControls() {
    _CreateControls0();
}

// Controls must exist before binding, since `bindEvents` finds each one by name.
void Window1::_CreateControls0() {
    platform::createControls(content(), controlTable());
    bindEvents();
}

void Window1::bindEvents() {
    // Each signal runs its handler inside `handle`, passing the control that sent it, so one
    // handler signature serves all three buttons.
    const auto pressed = [this](const char* name, void (Window1::*handler)(QPushButton*)) {
        QPushButton* b = required<QPushButton>(name);
        connect(b, &QPushButton::clicked, this, [this, b, handler] { handle([&] { (this->*handler)(b); }); });
    };
    const auto textChanged = [this](const char* name, void (Window1::*handler)(QLineEdit*)) {
        QLineEdit* e = required<QLineEdit>(name);
        connect(e, &QLineEdit::textChanged, this,
                [this, e, handler] { handle([&] { (this->*handler)(e); }); });
    };
    pressed("PushButtonOpen", &Window1::PushButtonOpen_Pressed);
    pressed("PushButtonPrint", &Window1::PushButtonPrint_Pressed);
    pressed("PushButtonSave", &Window1::PushButtonSave_Pressed);
    textChanged("EditField2", &Window1::EditField2_TextChanged);
    textChanged("EditField3", &Window1::EditField3_TextChanged);
    QCheckBox* box = CheckBox1();
    // The check box's new state is not passed on; the handler gets the box and reads it from
    // there.
    connect(box, &QCheckBox::toggled, this, [this, box] { handle([&] { CheckBox1_ValueChanged(box); }); });
    textChanged("EditField4", &Window1::EditField4_TextChanged);
}

void Window1::Layout() {
    setWhiteBackground();

    auto* bar = new QMenuBar(this);
    bar->addMenu(app_.menu().fileMenu());
    setMenuBar(bar);

    // The content size limits allow from 64 by 64 up to 32000 by 32000.
    setContentSize(kDesignSize.width(), kDesignSize.height());
    setContentSizeLimits({64, 64}, {32000, 32000});
    setWindowTitle(QStringLiteral("Tolvane"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
}

// Clears the person count and puts both column-width fields back to 20 each time the window opens.
void Window1::Event_Opening() {
    person = 0;
    EditField2()->setText(QStringLiteral("20"));
    EditField3()->setText(QStringLiteral("20"));
}

void Window1::Event_Resized() {
    auto* input = ListBox1();
    auto* output = ListBox2();
    // List sizes come from `listSizesFor`, given the width and height of the app's implicit
    // `Window1`.
    const Window1& window = app_.ImplicitWindow1();
    const ListSizes sizes = listSizesFor(window.Width(), window.Height());
    // Only the widgets, which take no negative size, are clamped.
    input->resize(toWidgetSize(sizes.listWidth), input->height());
    output->resize(toWidgetSize(sizes.listWidth), toWidgetSize(sizes.outputHeight));
    // Locked controls are moved after the lists are resized, measured against the design size.
    platform::applyLockedEdges(content(), controlTable(), kDesignSize);
}

// Only these four events are handled by the window itself.
bool Window1::IsEventImplemented(const QString& eventName) const {
    return isEventIn(eventName, {"CreateControls", "Layout", "Opening", "Resized"});
}

} // namespace gradesheets
