#pragma once

#include <QProcess>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

// A private CUPS print server, started from its own configuration in a temporary folder and
// reached through a socket there, with one queue that prints through the Generic PDF driver into
// a file. Programs of this process reach it once start() has pointed CUPS_SERVER at it, before
// anything asks the print system.
class PrintServer final {
public:
    static constexpr const char* kQueue = "tolvane-test";

    PrintServer() = default;
    ~PrintServer();
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    // Empty when the server runs with its queue as the default printer; otherwise why not.
    QString start();

    // Sets the queue's own default paper, a name of the driver's ("A4", "Letter").
    QString setDefaultPaper(const QString& paper);

    // Waits for every job to end; the size of the first sheet of the file the queue printed, in
    // points, or an empty size on failure, with why in error.
    QSizeF printedSheet(QString& error);

    // The size of the first sheet of a PDF file, in points; an empty size on failure, with why in
    // error.
    static QSizeF sheetOf(const QString& pdf, QString& error);

    // The options the print system handed the last job's filters, from its log.
    QString lastJobOptions() const;

    // Empties the queue's output file.
    void clearOutput();

private:
    QString run(const QString& program, const QStringList& arguments) const;

    QTemporaryDir dir_;
    QProcess cupsd_;
};

} // namespace testing
