#pragma once

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>

class QFont;
class QWidget;

namespace platform {

// The sheets of one print job. Positions and sizes are in points, 72 to the inch, measured from
// the sheet's top-left corner. A surface destroyed without EndJob() ends its job with what was
// drawn so far where the output takes part of a job; a file is then not written at all.
class PrinterSurface {
public:
    virtual ~PrinterSurface() = default;

    // Lays text out in font, in lines no wider than width, and draws it from its beginning with
    // its top-left corner at (left, top): the whole lines that end within height, none cut.
    // Lines are set solid, one every font size in points, whatever spacing the face asks for,
    // so n lines take n times the size. A form feed draws nothing. Only about what can fit in
    // height is laid out, so a line of megabytes costs about what a sheetful does.
    virtual void DrawBlock(const QString& text, const QFont& font, std::int64_t left, std::int64_t top,
                           std::int64_t width, std::int64_t height) = 0;

    // How wide a character of a fixed-pitch font is drawn, in points.
    virtual double CharacterWidth(const QFont& font) const = 0;

    // The printable ASCII characters whose glyph in font reaches more than points past its
    // advance to the right.
    virtual QString CharactersReachingPast(const QFont& font, double points) const = 0;

    // The lines DrawBlock takes for text in a frame width points wide, counted no further than
    // cap; as cheap as laying out about that many lines.
    virtual std::int64_t LinesOf(const QString& text, const QFont& font, std::int64_t width,
                                 std::int64_t cap) const = 0;

    // The size of the job's sheets in points, as they lie: a landscape sheet is wider than high.
    virtual QSizeF SheetSize() const = 0;

    // What is drawn after this goes onto a new sheet.
    virtual void NextPage() = 0;

    // Hands the job to the printer; raises PrinterException when the printer or the print system
    // does not take it.
    virtual void EndJob() = 0;
};

// One print's page setup and printer choice, asked in that order.
class PrinterSetup {
public:
    virtual ~PrinterSetup() = default;

    // The page setup as a text that only the printing side interprets.
    virtual QString Settings() const = 0;
    virtual void setSettings(const QString& settings) = 0;

    // True when the user confirms the page setup, false when the user cancels.
    virtual bool ShowPageSetupDialog(QWidget* parent) = 0;
    // The surface of a new print job, or nullptr when the user cancels.
    virtual std::unique_ptr<PrinterSurface> ShowPrinterDialog(QWidget* parent) = 0;
};

// Printing as the windows see it. The program prints through Qt; tests record the drawing.
class Printing {
public:
    virtual ~Printing() = default;
    virtual std::unique_ptr<PrinterSetup> newPrinterSetup() = 0;
};

} // namespace platform
