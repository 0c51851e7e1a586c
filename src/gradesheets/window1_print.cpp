#include "app/app.h"
#include "gradesheets/pagebuilder.h"
#include "gradesheets/printplacement.h"
#include "gradesheets/window1.h"
#include "platform/busycursor.h"
#include "platform/dialogs.h"
#include "platform/printing.h"
#include "platform/textops.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace gradesheets {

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
    QTextEdit* staging = EditField1();
    // The staging area's font is sized for the screen in pixels; on paper that size counts points.
    QFont font = staging->font();
    if (font.pixelSize() > 0) {
        font.setPointSizeF(font.pixelSize());
    }
    const QSizeF sheet = surface->SheetSize();
    const PrintFrame frame = FrameForSheet(sheet.width(), sheet.height());
    // The warning reckons with a full sheet and unwrapped rows; where it stays hidden, smaller
    // paper or rows wider than it must not cut lines off in silence. Where it shows, the user has
    // been warned already.
    const double asked = peoplePerSheet();
    const platform::ListBox* output = ListBox2();
    if (output->RowCount() > 0 && !pagesTooHigh(half(nxmax), asked)) {
        // Plain rows are counted by characters where each takes the same room.
        const bool fixedPitch = QFontInfo(font).fixedPitch();
        const double characterWidth = surface->CharacterWidth(font);
        const std::int64_t perLine = CharactersPerLine(frame.width, characterWidth);
        const QString notLast =
            surface->CharactersReachingPast(font, double(frame.width) - double(perLine) * characterWidth);
        // A row that alone takes more lines than a sheet holds need not be counted further.
        const std::int64_t cap = frame.band / BlockPlacement::kLineHeight + 1;
        const PageHeight tallest = TallestPage(
            output->RowCount(), [output](qsizetype i) { return output->CellTextAt(i, 0); },
            [&](const QString& row, std::int64_t most) {
                if (const std::optional<std::int64_t> lines =
                        fixedPitch ? PlainRowLines(row, perLine, notLast) : std::nullopt) {
                    return *lines;
                }
                return surface->LinesOf(platform::TextAreaRoundTrip(row), font, frame.width, most);
            },
            cap);
        if (!PagesFitFrame(asked, tallest.lines, frame) &&
            !app_.services().dialogs.askToProceed(this, QStringLiteral("Pages do not fit the paper"),
                                                  PagesDoNotFitQuestion(asked, tallest, frame),
                                                  QStringLiteral("Print Anyway"))) {
            return;
        }
    }

    // Each person's rows, up to and including the form-feed row, are gathered in the staging
    // area and printed as one block, placed by the person's place among the people of the sheet.
    // Never shown, so never laid out, until anything renders the window with its hidden children
    // (a grab does): from then on every insertion lays the text out again, seconds for a line of
    // megabytes. A document with a zero page size is not laid out; the printer lays blocks out.
    staging->document()->setPageSize(QSizeF(0, 0));
    // Drawing many sheets takes seconds: show that, and the window without the dialogs' image.
    const platform::BusyCursor busy;
    repaint();
    // The dialogs are closed and nothing else runs until the command ends: the list stays put.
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
