/*
 * Builds and runs the update window. Controls come from a fixed table, then two connection objects
 * are attached, and the buttons and the downloader's signals are bound to handlers. On opening,
 * the window blocks on a version request and shows the judged outcome; it offers a download only
 * when a newer release is published. Pressing Download shows the progress and sends the archive to
 * the desktop folder. Progress rescales the bar, arrival opens the file and closes the window, and
 * a failure hides the progress so the user can retry.
 */
#include "update/windowdownload.h"

#include "app/app.h"
#include "gradesheets/window1.h"
#include "platform/busycursor.h"
#include "platform/controltable.h"
#include "platform/exceptions.h"
#include "platform/network.h"
#include "platform/shell.h"
#include "update/progressscale.h"
#include "update/versioncheck.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <limits>
#include <vector>

namespace update {
namespace {

using platform::ControlKind;
using platform::ControlSettings;

const QColor kBlack{0, 0, 0};
const QColor kWhite{255, 255, 255};

// The index of every control that is not part of a control array.
constexpr std::int64_t kNoArrayIndex = std::numeric_limits<std::int32_t>::min();

// Labels wrap text and are no tab stop by default; callers change a copy afterwards, as the
// product and credit labels do.
ControlSettings label(const char* name, QRect geometry, QString text, bool visible, int tabIndex) {
    return {.name = name,
            .kind = ControlKind::Label,
            .geometry = geometry,
            .text = std::move(text),
            .visible = visible,
            .tabIndex = tabIndex,
            .tabStop = false,
            .multiline = true,
            .textColor = kBlack};
}

// Only the Download button is built as the default; keyPressEvent gives it Return, because Qt does
// that only inside a QDialog.
ControlSettings button(const char* name, QRect geometry, QString text, bool visible, int tabIndex,
                       bool tabStop, bool isDefault) {
    return {.name = name,
            .kind = ControlKind::Button,
            .geometry = geometry,
            .text = std::move(text),
            .visible = visible,
            .tabIndex = tabIndex,
            .tabStop = tabStop,
            .isDefault = isDefault};
}

// The eight controls in creation order.
const std::vector<ControlSettings>& controlTable() {
    // Built once on first use and shared. The order matters, because later controls are drawn
    // above earlier ones.
    static const std::vector<ControlSettings> table = [] {
        std::vector<ControlSettings> t;
        // Spans y 155 to 175, while EditField1 starts at 173. The two overlap, which is why
        // PushButton2_Pressed raises the bar.
        t.push_back({.name = "ProgressBar1",
                     .kind = ControlKind::ProgressBar,
                     .geometry = {18, 155, 335, 20},
                     .visible = false,
                     .tabIndex = 0,
                     .state = 100});
        t.push_back(label(
            "StaticText2", {18, 124, 248, 35},
            QStringLiteral("Downloading to desktop...\r\nThis window will close when finished."), false, 1));
        t.push_back(
            label("StaticText1", {17, 43, 341, 75}, QStringLiteral("You are running version"), true, 2));
        // Its tab index 3 precedes Download's 4, so Event_Opening must move the focus itself to
        // start on Download.
        t.push_back(button("PushButton1", {192, 119, 80, 20}, QStringLiteral("Close"), true, 3, true, false));
        // Hidden and kept out of the tab order until Event_Opening offers a download.
        t.push_back(
            button("PushButton2", {278, 119, 80, 20}, QStringLiteral("Download"), false, 4, false, true));
        ControlSettings product = label("StaticText3", {17, 13, 100, 20}, QStringLiteral("Tolvane"), true, 6);
        product.bold = true;
        product.multiline = false;
        t.push_back(product);
        // Event_Opening fills it with the update base address; nothing reads it back.
        t.push_back({.name = "EditField1",
                     .kind = ControlKind::TextField,
                     .geometry = {14, 173, 342, 22},
                     .tabIndex = 7,
                     .hasBorder = false,
                     .textColor = kBlack,
                     .backgroundColor = kWhite});
        ControlSettings credit =
            label("Label1", {280, 4, 88, 38}, QStringLiteral("Made for\r\nteachers"), true, 8);
        credit.fontSize = 12;
        credit.tabStop = true;
        t.push_back(credit);
        return t;
    }();
    return table;
}

// The two connection objects, built after the controls.
template <class W> void addConnection(WindowDownload& window, platform::Network& network, const char* name) {
    // The connection is reached later only by the object name set next. That name must match the
    // ones used in FileDownloader, Checker and closeEvent.
    auto* connection = new W(network, window.content());
    connection->setObjectName(QString::fromLatin1(name));
    connection->_SetWindow(&window);
    connection->_SetIndex(kNoArrayIndex);
}

} // namespace

WindowDownload::WindowDownload(app::App& app) : platform::DesktopWindow(app.exceptions()), app_(app) {}

WindowDownload::~WindowDownload() = default;

// Each accessor looks its control up by its table name, so renaming an entry means renaming it
// here too.
QProgressBar* WindowDownload::ProgressBar1() const {
    return required<QProgressBar>("ProgressBar1");
}
QLabel* WindowDownload::StaticText2() const {
    return required<QLabel>("StaticText2");
}
QLabel* WindowDownload::StaticText1() const {
    return required<QLabel>("StaticText1");
}
QPushButton* WindowDownload::PushButton1() const {
    return required<QPushButton>("PushButton1");
}
QPushButton* WindowDownload::PushButton2() const {
    return required<QPushButton>("PushButton2");
}
QLabel* WindowDownload::StaticText3() const {
    return required<QLabel>("StaticText3");
}
QLineEdit* WindowDownload::EditField1() const {
    return required<QLineEdit>("EditField1");
}
QLabel* WindowDownload::Label1() const {
    return required<QLabel>("Label1");
}
platform::URLConnection* WindowDownload::FileDownloader() const {
    return required<_wrapper_FileDownloader>("FileDownloader");
}
platform::URLConnection* WindowDownload::Checker() const {
    return required<_wrapper_Checker>("Checker");
}

void WindowDownload::CreateControls() {
    _CreateControls0();
}

// The order is required: bindEvents looks up the buttons and FileDownloader by name, so the table
// and the connections must exist first.
void WindowDownload::_CreateControls0() {
    platform::createControls(content(), controlTable());
    addConnection<_wrapper_FileDownloader>(*this, app_.network(), "FileDownloader");
    addConnection<_wrapper_Checker>(*this, app_.network(), "Checker");
    bindEvents();
}

void WindowDownload::bindEvents() {
    // Every click calls the member handler with its button inside handle, as every other event
    // bound here does.
    const auto pressed = [this](QPushButton* b, void (WindowDownload::*handler)(QPushButton*)) {
        connect(b, &QPushButton::clicked, this, [this, b, handler] { handle([&] { (this->*handler)(b); }); });
    };
    pressed(PushButton1(), &WindowDownload::PushButton1_Pressed);
    pressed(PushButton2(), &WindowDownload::PushButton2_Pressed);
    platform::URLConnection* downloader = FileDownloader();
    connect(downloader, &platform::URLConnection::FileReceived, this,
            [this, downloader](const QString& address, int status, const QString& file) {
                handle([&] { FileDownloader_FileReceived(downloader, address, status, file); });
            });
    connect(downloader, &platform::URLConnection::ReceivingProgressed, this,
            [this, downloader](qint64 received, qint64 total) {
                handle([&] { FileDownloader_ReceivingProgressed(downloader, received, total); });
            });
    // A failed transfer is reported; the window stays open, so the user may try again.
    connect(downloader, &platform::URLConnection::Error, this, [this](std::exception_ptr failure) {
        // The progress is hidden before rethrowing, so the report leaves the window back in its
        // offered state.
        handle([&] {
            hideDownloadProgress();
            std::rethrow_exception(failure);
        });
    });
}

// The content area is 370 by 200, and the window is then fixed at the total size that results,
// without minimize or maximize buttons.
void WindowDownload::Layout() {
    setWhiteBackground();

    setContentSize(370, 200);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("Update"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// The version and base address go into the app's shared texts first, because PushButton2_Pressed
// reads the address from there, not from EditField1.
void WindowDownload::Event_Opening() {
    UpdateTexts& texts = app_.updateTexts();
    texts.CurrentVersion = CurrentVersionText;
    texts.UpdateBaseURL = app_.updateSettings().baseUrl;
    EditField1()->setText(texts.UpdateBaseURL);

    const std::int64_t mainLeft = app_.ImplicitWindow1().Left();
    const std::int64_t mainWidth = app_.ImplicitWindow1().Width();
    // The left edge goes to the main window's horizontal middle: a left of 100 and a width of 800
    // place it at 500.
    setLeft(std::int64_t(double(mainLeft) + double(mainWidth) * 0.5));
    // Placing the left edge fixes the top as well in Qt; level with the main window, not at
    // the screen's top edge.
    move(x(), app_.ImplicitWindow1().y());

    // Without a network no request is sent; the outcome stays NoNetwork and the body stays empty.
    Outcome outcome = Outcome::NoNetwork;
    QString body;
    if (app_.network().IsConnected()) {
        // The request blocks for up to its time-out.
        const platform::BusyCursor busy;
        // The file name is appended directly, so the base address needs its trailing slash.
        const platform::URLConnection::Answer answer = Checker()->SendSync(
            QStringLiteral("GET"), texts.UpdateBaseURL + QStringLiteral("tolvane_version.txt"),
            app_.updateSettings().checkTimeout);
        // An error page is no version text, whatever it holds.
        body = QString::fromUtf8(answer.body);
        // A failed answer counts as BrokenLink even if its body would read as a version.
        outcome = answer.succeeded() ? judgePublished(body, texts.CurrentVersion) : Outcome::BrokenLink;
    }
    // Only a newer published version turns Close into Later and reveals Download; every other
    // outcome leaves one Close button.
    if (outcome == Outcome::NewerPublished) {
        PushButton1()->setText(QStringLiteral("Later"));
        PushButton2()->setVisible(true);
        // The window opens on its default button, as a dialog does, rather than on "Later",
        // the first in the tab order: Return then downloads.
        PushButton2()->setFocus();
    }
    // Dark mode appears only in the up-to-date message, so the shell is asked only then.
    const bool dark = outcome == Outcome::UpToDate && app_.shell().darkAppearance();
    StaticText1()->setText(
        outcomeMessage(outcome, body, texts.CurrentVersion, app_.ApplicationName(), app_.LineEnd(), dark));
}

void WindowDownload::PushButton1_Pressed(QPushButton*) {
    close();
}

void WindowDownload::PushButton2_Pressed(QPushButton*) {
    QProgressBar* bar = ProgressBar1();
    bar->setVisible(true);
    // Its stored place reaches into the address field's, made later and so drawn above it.
    bar->raise();
    StaticText2()->setVisible(true);
    try {
        // An empty desktop path, or one mkpath cannot create, throws before any request is made.
        const QString folder = app_.shell().desktopFolder();
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            throw platform::IOException(
                QStringLiteral("The desktop folder \"%1\" could not be made.").arg(folder));
        }
        // The same name is used on the server and on the desktop: an application named Tolvane
        // fetches Tolvane.zip from the base address into the desktop folder.
        const QString archive = app_.ApplicationName() + QStringLiteral(".zip");
        FileDownloader()->Send(QStringLiteral("GET"), app_.updateTexts().UpdateBaseURL + archive,
                               QDir(folder).filePath(archive), app_.updateSettings().downloadTimeout);
    } catch (...) {
        hideDownloadProgress();
        throw;
    }
}

// The maximum is reset to 100 as well, so a busy bar (maximum 0) from an unknown total does not
// carry into the next attempt.
void WindowDownload::hideDownloadProgress() {
    QProgressBar* bar = ProgressBar1();
    bar->setVisible(false);
    bar->setMaximum(100);
    bar->setValue(0);
    StaticText2()->setVisible(false);
}

void WindowDownload::FileDownloader_ReceivingProgressed(platform::URLConnection*, qint64 received,
                                                        qint64 total) {
    const BarPosition position = scaleOntoBar(received, total);
    QProgressBar* bar = ProgressBar1();
    bar->setValue(position.value);
    // QProgressBar refuses a value above its current maximum, so the value is set again once the
    // maximum changes. Going from 100 to 1,000,000, a value of 500 is refused first and accepted
    // second.
    const bool rescaled = bar->maximum() != position.maximum;
    bar->setMaximum(position.maximum);
    if (rescaled) {
        // A position beyond the old scale was refused; now it fits.
        bar->setValue(position.value);
    }
}

void WindowDownload::FileDownloader_FileReceived(platform::URLConnection*, const QString&, int,
                                                 const QString& file) {
    // Success ends the flow by closing the window.
    if (!app_.shell().openWithDefaultApplication(file)) {
        // The transfer is over and its file kept: the window must not go on saying it downloads.
        hideDownloadProgress();
        throw platform::IOException(QStringLiteral("The download is complete: \"%1\" was saved, but it could "
                                                   "not be opened; the system gave no reason.")
                                        .arg(QDir::toNativeSeparators(file)));
    }
    close();
}

void WindowDownload::closeEvent(QCloseEvent* event) {
    // A transfer must not outlive its window, nor leave a partial file behind.
    if (auto* downloader = control<_wrapper_FileDownloader>(QStringLiteral("FileDownloader"))) {
        downloader->Disconnect();
    }
    platform::DesktopWindow::closeEvent(event);
}

void WindowDownload::keyPressEvent(QKeyEvent* event) {
    // While "Download" is offered, Return presses it, as in a dialog whose default button it is,
    // where a focused button takes its own Return; Qt does this only inside a QDialog. Without
    // the offer Return presses nothing, so it cannot close the window by surprise.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so it counts as plain with that modifier alone;
    // Shift+Return or Ctrl+Return go to the base class.
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (enter && plain && PushButton2()->isVisible()) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // A visible focused button takes its own Return, so Return on Later closes the window;
        // otherwise Download is clicked.
        QPushButton* button = focused && focused->isVisible() ? focused : PushButton2();
        if (button->isEnabled()) {
            button->click();
        }
        return;
    }
    platform::DesktopWindow::keyPressEvent(event);
}

// The button and connection handlers are bound directly in bindEvents and are not listed here.
bool WindowDownload::IsEventImplemented(const QString& eventName) const {
    return isEventIn(eventName, {"CreateControls", "Layout", "Opening"});
}

} // namespace update
