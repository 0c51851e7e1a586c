#pragma once

#include "platform/printing.h"

#include <QFont>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace testing {

// Printing whose dialogs answer from scripts and whose jobs record what is drawn where. A
// dialog without a queued answer is cancelled.
class RecordingPrinting final : public platform::Printing {
public:
    struct Block {
        QString text;
        QFont font;
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t width = 0;
        std::int64_t height = 0;
        bool busy = false; // drawn under the busy cursor
    };
    struct Job {
        std::vector<Block> blocks;
        // "36 396 | 36": the tops of the blocks, "|" for each NextPage.
        QString sheets;
        bool ended = false;    // the surface is gone
        bool finished = false; // EndJob() handed the job over
    };

    // The settings each page-setup dialog confirms, or nothing to cancel it.
    std::deque<std::optional<QString>> pageSetupAnswers;
    // Whether each printer dialog is confirmed.
    std::deque<bool> printerAnswers;
    // The draw, counted from 0 over all jobs, that raises PrinterException; -1 for none.
    int failingDraw = -1;
    // Whether EndJob() raises PrinterException, as a printer that refuses the finished job.
    bool failingEnd = false;
    // The sheets' size in points, as they lie: portrait Letter unless a test chooses.
    QSizeF sheetSize{612, 792};

    // What each page-setup dialog was offered: the settings set on its setup, or empty.
    std::vector<QString> offeredSettings;
    int printerDialogs = 0;
    std::vector<std::shared_ptr<Job>> jobs;

    std::unique_ptr<platform::PrinterSetup> newPrinterSetup() override;

private:
    int draws_ = 0;
    friend class RecordingSurface;
};

} // namespace testing
