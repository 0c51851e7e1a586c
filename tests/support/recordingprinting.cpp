/*
 * Gives RecordingPrinting its setup and surface. newPrinterSetup() hands out a RecordingSetup tied
 * to the RecordingPrinting; its dialogs pop scripted answers, and a confirmed printer dialog
 * appends a Job to jobs and returns a RecordingSurface writing into it. The surface and jobs share
 * each Job through shared_ptr, so a test can still read the Job after the surface is gone. The
 * draw counter lives in RecordingPrinting, so failingDraw counts across all jobs.
 */
#include "support/recordingprinting.h"

#include "gradesheets/printplacement.h"
#include "platform/exceptions.h"

#include <QCursor>
#include <QGuiApplication>

namespace testing {

class RecordingSurface final : public platform::PrinterSurface {
public:
    RecordingSurface(RecordingPrinting& printing, std::shared_ptr<RecordingPrinting::Job> job)
        : printing_(printing), job_(std::move(job)) {}
    // Marks ended even when EndJob() never ran or threw, so ended without finished shows an
    // abandoned job.
    ~RecordingSurface() override { job_->ended = true; }

    // Throws before setting finished, so a refused job stays unfinished.
    void EndJob() override {
        if (printing_.failingEnd) {
            throw platform::PrinterException(QStringLiteral("The printer refused the job."));
        }
        job_->finished = true;
    }

    void DrawBlock(const QString& text, const QFont& font, std::int64_t left, std::int64_t top,
                   std::int64_t width, std::int64_t height) override {
        // Compares the count before increment: with failingDraw 0 the very first draw throws,
        // unrecorded but still counted.
        if (printing_.draws_++ == printing_.failingDraw) {
            throw platform::PrinterException(QStringLiteral("The test printer jammed."));
        }
        // busy is true only when the override cursor is the wait cursor.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        job_->blocks.push_back(
            {text, font, left, top, width, height, cursor && cursor->shape() == Qt::WaitCursor});
        append(QString::number(top));
    }

    // Courier's advance: three fifths of its size.
    double CharacterWidth(const QFont& font) const override { return 0.6 * font.pointSizeF(); }

    QString CharactersReachingPast(const QFont&, double) const override { return {}; }

    // Rows of printable ASCII as the program counts them; any other a line.
    std::int64_t LinesOf(const QString& text, const QFont& font, std::int64_t width,
                         std::int64_t cap) const override {
        // A text PlainRowLines() cannot count is taken as one line; the result never exceeds cap.
        const std::int64_t perLine = gradesheets::CharactersPerLine(width, CharacterWidth(font));
        return std::min(gradesheets::PlainRowLines(text, perLine).value_or(1), cap);
    }

    QSizeF SheetSize() const override { return printing_.sheetSize; }

    void NextPage() override { append(QStringLiteral("|")); }

private:
    // A space goes only between items, so sheets never begins with one.
    void append(const QString& item) {
        if (!job_->sheets.isEmpty()) {
            job_->sheets += QLatin1Char(' ');
        }
        job_->sheets += item;
    }

    RecordingPrinting& printing_;
    std::shared_ptr<RecordingPrinting::Job> job_;
};

namespace {

class RecordingSetup final : public platform::PrinterSetup {
public:
    explicit RecordingSetup(RecordingPrinting& printing) : printing_(printing) {}

    QString Settings() const override { return settings_; }
    void setSettings(const QString& settings) override { settings_ = settings; }

    // Records the current settings before answering. An empty queue or a nullopt answer cancels
    // and leaves the settings unchanged.
    bool ShowPageSetupDialog(QWidget*) override {
        printing_.offeredSettings.push_back(settings_);
        std::optional<QString> answer;
        if (!printing_.pageSetupAnswers.empty()) {
            answer = printing_.pageSetupAnswers.front();
            printing_.pageSetupAnswers.pop_front();
        }
        if (!answer) {
            return false;
        }
        settings_ = *answer;
        return true;
    }

    // Counts every dialog, confirmed or not; a false or missing answer adds no job and returns
    // nullptr.
    std::unique_ptr<platform::PrinterSurface> ShowPrinterDialog(QWidget*) override {
        ++printing_.printerDialogs;
        bool confirmed = false;
        if (!printing_.printerAnswers.empty()) {
            confirmed = printing_.printerAnswers.front();
            printing_.printerAnswers.pop_front();
        }
        if (!confirmed) {
            return nullptr;
        }
        printing_.jobs.push_back(std::make_shared<RecordingPrinting::Job>());
        return std::make_unique<RecordingSurface>(printing_, printing_.jobs.back());
    }

private:
    RecordingPrinting& printing_;
    QString settings_;
};

} // namespace

// Each setup starts with empty settings but shares this object's queues and records.
std::unique_ptr<platform::PrinterSetup> RecordingPrinting::newPrinterSetup() {
    return std::make_unique<RecordingSetup>(*this);
}

} // namespace testing
