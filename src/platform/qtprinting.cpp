#include "platform/qtprinting.h"

#include "platform/qtprintersurface.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include <optional>

namespace platform {
namespace {

QString number(qreal value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The settings text: "page=A4;orientation=portrait;margins=l,t,r,b", margins in points; a page
// size without a name is "page=custom;width=w;height=h" in points.
QString layoutText(const QPageLayout& layout) {
    QStringList parts;
    const QPageSize size = layout.pageSize();
    if (size.id() == QPageSize::Custom) {
        const QSizeF points = size.size(QPageSize::Point);
        parts << QStringLiteral("page=custom") << QStringLiteral("width=") + number(points.width())
              << QStringLiteral("height=") + number(points.height());
    } else {
        parts << QStringLiteral("page=") + QPageSize::key(size.id());
    }
    parts << QStringLiteral("orientation=") + (layout.orientation() == QPageLayout::Landscape
                                                   ? QStringLiteral("landscape")
                                                   : QStringLiteral("portrait"));
    const QMarginsF m = layout.margins(QPageLayout::Point);
    parts << QStringLiteral("margins=") +
                 QStringList{number(m.left()), number(m.top()), number(m.right()), number(m.bottom())}.join(
                     QLatin1Char(','));
    return parts.join(QLatin1Char(';'));
}

std::optional<QPageSize> namedPageSize(const QString& key) {
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        if (id != int(QPageSize::Custom) && QPageSize::key(QPageSize::PageSizeId(id)) == key) {
            return QPageSize(QPageSize::PageSizeId(id));
        }
    }
    return std::nullopt;
}

// The layout a settings text describes; nothing for a text this program did not write.
std::optional<QPageLayout> layoutFromText(const QString& text) {
    QHash<QString, QString> values;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0) {
            values.insert(part.left(eq), part.mid(eq + 1));
        }
    }
    std::optional<QPageSize> size;
    if (values.value(QStringLiteral("page")) == QLatin1String("custom")) {
        bool okWidth = false;
        bool okHeight = false;
        const QSizeF points(values.value(QStringLiteral("width")).toDouble(&okWidth),
                            values.value(QStringLiteral("height")).toDouble(&okHeight));
        if (okWidth && okHeight && !points.isEmpty()) {
            size = QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
        }
    } else {
        size = namedPageSize(values.value(QStringLiteral("page")));
    }
    const QStringList margins = values.value(QStringLiteral("margins")).split(QLatin1Char(','));
    if (!size || margins.size() != 4) {
        return std::nullopt;
    }
    qreal m[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        m[i] = margins[i].toDouble(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    const auto orientation = values.value(QStringLiteral("orientation")) == QLatin1String("landscape")
                                 ? QPageLayout::Landscape
                                 : QPageLayout::Portrait;
    return QPageLayout(*size, orientation, QMarginsF(m[0], m[1], m[2], m[3]), QPageLayout::Point);
}

// Qt's printer dialog, once accepted, gives a print queue the queue's own default paper again,
// whatever the page setup chose. Any other paper was chosen in the dialog's own properties, and
// stays.
void keepChosenPaper(QPrinter& printer, const QPageLayout& chosen) {
    const QPageSize now = printer.pageLayout().pageSize();
    if (printer.outputFormat() == QPrinter::NativeFormat && !now.isEquivalentTo(chosen.pageSize()) &&
        now.isEquivalentTo(QPrinterInfo(printer).defaultPageSize())) {
        printer.setPageSize(chosen.pageSize());
    }
}

class QtPrinterSetup final : public PrinterSetup {
public:
    QtPrinterSetup(QtPrinting::DialogRunner pageSetup, QtPrinting::DialogRunner printerDialog,
                   RefusedJobCheck refusedJob)
        : pageSetup_(std::move(pageSetup)), printerDialog_(std::move(printerDialog)),
          refusedJob_(std::move(refusedJob)) {}

    QString Settings() const override { return layoutText(printer_->pageLayout()); }

    void setSettings(const QString& settings) override {
        std::optional<QPageLayout> layout = layoutFromText(settings);
        if (layout) {
            // The printer takes the layout's mode too, and must stay full-page.
            layout->setMode(QPageLayout::FullPageMode);
        }
        if (!layout || printer_->setPageLayout(*layout)) {
            return;
        }
        // This printer refuses part of it (margins below its own, say): keep what it takes.
        printer_->setPageSize(layout->pageSize());
        printer_->setPageOrientation(layout->orientation());
        printer_->setPageMargins(layout->margins(), layout->units());
    }

    bool ShowPageSetupDialog(QWidget* parent) override { return pageSetup_(*printer_, parent); }

    std::unique_ptr<PrinterSurface> ShowPrinterDialog(QWidget* parent) override {
        const QPageLayout chosen = printer_->pageLayout();
        if (!printerDialog_(*printer_, parent)) {
            return nullptr;
        }
        keepChosenPaper(*printer_, chosen);
        return std::make_unique<QtPrinterSurface>(printer_, refusedJob_);
    }

private:
    QtPrinting::DialogRunner pageSetup_;
    QtPrinting::DialogRunner printerDialog_;
    RefusedJobCheck refusedJob_;
    std::shared_ptr<QPrinter> printer_ = [] {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        // Blocks are placed from the sheet's corner, so the printable area's margins take nothing
        // away. Without this, a print queue refuses the margins of 0 that Qt's page setup dialog
        // gives the size chosen there, and the printer keeps its old size.
        printer->setFullPage(true);
        return printer;
    }();
};

} // namespace

QtPrinting::QtPrinting()
    : QtPrinting(
          [](QPrinter& printer, QWidget* parent) {
              QPageSetupDialog dialog(&printer, parent);
              return dialog.exec() == QDialog::Accepted;
          },
          [](QPrinter& printer, QWidget* parent) {
              QPrintDialog dialog(&printer, parent);
              return dialog.exec() == QDialog::Accepted;
          }) {}

QtPrinting::QtPrinting(DialogRunner pageSetup, DialogRunner printerDialog, RefusedJobCheck refusedJob)
    : pageSetup_(std::move(pageSetup)), printerDialog_(std::move(printerDialog)),
      refusedJob_(std::move(refusedJob)) {}

std::unique_ptr<PrinterSetup> QtPrinting::newPrinterSetup() {
    return std::make_unique<QtPrinterSetup>(pageSetup_, printerDialog_, refusedJob_);
}

} // namespace platform
