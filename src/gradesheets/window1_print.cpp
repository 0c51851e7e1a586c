#include "app/app.h"
#include "gradesheets/pagebuilder.h"
#include "gradesheets/printplacement.h"
#include "gradesheets/window1.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "platform/printing.h"
#include "platform/textops.h"

#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace gradesheets {
namespace {

QString lines(std::int64_t n) {
    return n == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(n);
}

// Asks whether to print pages of pageLines lines that need more room than the frame gives.
bool printAnyway(platform::Dialogs& dialogs, QWidget* parent, double peoplePerSheet, std::int64_t pageLines,
                 const PrintFrame& frame) {
    return dialogs.askToProceed(
        parent, QStringLiteral("Pages do not fit the paper"),
        QStringLiteral(
            "With \"People printed per page:\" at %1, each person has room for %2 on this paper, but "
            "each page has %3. Lines would be cut off or printed over the next person's page. Fewer "
            "people per page or larger paper give each person more room.\n\nPrint anyway?")
            .arg(QString::number(peoplePerSheet), lines(LinesPerPerson(peoplePerSheet, frame)),
                 lines(pageLines)),
        QStringLiteral("Print Anyway"));
}

} // namespace

void Window1::PushButtonPrint_Pressed(QPushButton*) {
    const std::unique_ptr<platform::PrinterSetup> setup = app_.services().printing.newPrinterSetup();
    if (!app_.PrinterSettings.isEmpty()) {
        setup->setSettings(app_.PrinterSettings);
    }
    if (!setup->ShowPageSetupDialog(this)) {
        return;
    }
    app_.PrinterSettings = setup->Settings();
    const std::unique_ptr<platform::PrinterSurface> surface = setup->ShowPrinterDialog(this);
    if (!surface) {
        return;
    }
    const auto peoplePerSheet = [this] { return platform::TextToDouble(EditField4()->text()); };
    const QSizeF sheet = surface->SheetSize();
    const PrintFrame frame = FrameForSheet(sheet.width(), sheet.height());
    // The warning reckons with a full sheet; where it stays hidden, smaller paper must not cut
    // lines off in silence. Where it shows, the user has been warned already.
    const std::int64_t pageLines = half(nxmax);
    const double asked = peoplePerSheet();
    if (ListBox2()->RowCount() > 0 && !pagesTooHigh(pageLines, asked) &&
        !PagesFitFrame(asked, pageLines, frame) &&
        !printAnyway(app_.services().dialogs, this, asked, pageLines, frame)) {
        return;
    }

    // Each person's rows, up to and including the form-feed row, are gathered in the staging
    // area and printed as one block, placed by the person's place among the people of the sheet.
    QTextEdit* staging = EditField1();
    // Never shown, so never laid out, until anything renders the window with its hidden children
    // (a grab does): from then on every insertion lays the text out again, seconds for a line of
    // megabytes. A document with a zero page size is not laid out; the printer lays blocks out.
    staging->document()->setPageSize(QSizeF(0, 0));
    // The staging area's font is sized for the screen in pixels; on paper that size counts points.
    QFont font = staging->font();
    if (font.pixelSize() > 0) {
        font.setPointSizeF(font.pixelSize());
    }
    // Drawing many sheets takes seconds: show that, and the window without the dialogs' image.
    const platform::BusyCursor busy;
    repaint();
    // The dialogs are closed and nothing else runs until the command ends: the list stays put.
    const platform::ListBox* output = ListBox2();
    BlockPlacement placement(frame);
    try {
        for (qsizetype i = 0; i < output->RowCount(); ++i) {
            const QString row = output->CellTextAt(i, 0);
            staging->insertPlainText(row);
            if (row == platform::kFormFeed) {
                const BlockPlacement::Place place = placement.place(peoplePerSheet());
                if (place.nextPageFirst) {
                    surface->NextPage();
                }
                surface->DrawBlock(staging->toPlainText(), font, BlockPlacement::kLeft, place.top,
                                   frame.width, frame.band);
                if (placement.drawn(peoplePerSheet())) {
                    surface->NextPage();
                }
                staging->clear();
            }
            staging->insertPlainText(app_.LineEnd());
        }
    } catch (...) {
        // Rows gathered for a block that never printed must not lead the next print.
        staging->clear();
        throw;
    }
    surface->EndJob();
}

} // namespace gradesheets
