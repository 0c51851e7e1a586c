/*
 * Starts a private CUPS daemon from configuration written into a temporary folder, then drives it
 * over the local socket in that folder with lpadmin, lpstat and pdfinfo run as child processes.
 * start() has to succeed before the other methods are used: it checks the tools and driver, lays
 * out the folders, writes both configuration files, launches cupsd, waits for its socket, adds the
 * queue and makes it the default. Every later call finds the socket, output file and log by the
 * same names under dir_, and the destructor stops the daemon.
 */
#include "support/printserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace testing {
namespace {

const QStringList kSbin{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")};
const QString kDriver = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");

// Looks on PATH first and then in the sbin folders, where daemons and admin tools can sit outside
// a user's PATH; an empty result means neither search found the program.
QString program(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    return path.isEmpty() ? QStandardPaths::findExecutable(name, kSbin) : path;
}

// True only if the file opened for writing and the UTF-8 bytes were written without error.
bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

} // namespace

// Gives cupsd five seconds to exit on SIGTERM, then kills it and waits again.
PrintServer::~PrintServer() {
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) {
            cupsd_.kill();
            cupsd_.waitForFinished();
        }
    }
}

// Stderr is merged into stdout, so a failure message carries both. A timeout after 30 s, a crash
// or a nonzero exit code returns "name args failed: output"; success returns an empty string.
QString PrintServer::run(const QString& name, const QStringList& arguments) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program(name), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return QStringLiteral("%1 %2 failed: %3")
            .arg(name, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
    }
    return {};
}

QString PrintServer::start() {
    for (const char* needed : {"cupsd", "lpadmin", "lpstat"}) {
        if (program(QString::fromLatin1(needed)).isEmpty()) {
            return QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(needed);
        }
    }
    if (!QFileInfo::exists(kDriver)) {
        return QStringLiteral("the Generic PDF driver is not installed (scripts/setup installs it)");
    }
    if (!dir_.isValid()) {
        return QStringLiteral("no temporary folder");
    }
    // Run as root, the server hands jobs to filters under another user, who must reach its files.
    const QString root = dir_.path();
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QDir d(root);
    // spool, cache, state, log and tmp are the roots that cups-files.conf names below.
    for (const char* sub : {"spool", "cache", "state", "log", "ppd", "tmp"}) {
        d.mkdir(QString::fromLatin1(sub));
    }
    // Filters write their temporary files here, whichever user they run as.
    if (!QFile::setPermissions(d.filePath(QStringLiteral("tmp")),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ExeOther)) {
        return QStringLiteral("cannot open the temporary folder to the print filters");
    }
    // cupsd listens only on this Unix socket, so no port is needed, and every client reaches it
    // with -h and this path.
    const QString socket = d.filePath(QStringLiteral("cups.sock"));
    const bool written =
        writeFile(d.filePath(QStringLiteral("cupsd.conf")),
                  QStringLiteral("Listen %1\nLogLevel debug\nWebInterface No\nBrowsing No\n"
                                 "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                 "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                 "  </Limit>\n</Policy>\n")
                      .arg(socket)) &&
        writeFile(d.filePath(QStringLiteral("cups-files.conf")),
                  QStringLiteral("FileDevice Yes\nServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                                 "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                                 "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                 "Printcap %1/printcap\n")
                      .arg(root));
    if (!written) {
        return QStringLiteral("cannot write the print server's configuration");
    }
    // Merged, so the "did not come up" message includes cupsd's error output.
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
    // A test that crashes must not leave its print server running.
    cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // -f keeps cupsd in the foreground, so QProcess owns it and can stop it; -c and -s name the
    // two files written above.
    cupsd_.start(program(QStringLiteral("cupsd")),
                 {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("cupsd.conf")),
                  QStringLiteral("-s"), d.filePath(QStringLiteral("cups-files.conf"))});
    if (!cupsd_.waitForStarted()) {
        return QStringLiteral("cupsd does not start: ") + cupsd_.errorString();
    }
    // Each try waits up to 200 ms for a connection, then sleeps 50 ms. The loop gives up after 10
    // s, or at once if cupsd has exited.
    for (const QDeadlineTimer deadline(10000);;) {
        QLocalSocket probe;
        probe.connectToServer(socket);
        if (probe.waitForConnected(200)) {
            break;
        }
        if (cupsd_.state() == QProcess::NotRunning || deadline.hasExpired()) {
            return QStringLiteral("cupsd did not come up: ") + QString::fromLocal8Bit(cupsd_.readAll());
        }
        QThread::msleep(50);
    }
    const QString queue = QString::fromLatin1(kQueue);
    // -p creates the queue, -E enables it and lets it accept jobs, -v sends its output to
    // printed.pdf and -P gives it the PDF driver.
    if (QString failed =
            run(QStringLiteral("lpadmin"),
                {QStringLiteral("-h"), socket, QStringLiteral("-p"), queue, QStringLiteral("-E"),
                 QStringLiteral("-v"), QStringLiteral("file://") + d.filePath(QStringLiteral("printed.pdf")),
                 QStringLiteral("-P"), kDriver});
        !failed.isEmpty()) {
        return failed;
    }
    // -d makes the queue the default destination, which start() promises on success.
    if (QString failed =
            run(QStringLiteral("lpadmin"), {QStringLiteral("-h"), socket, QStringLiteral("-d"), queue});
        !failed.isEmpty()) {
        return failed;
    }
    // Set only once the queue exists; the path goes through encodeName to get the file system's
    // byte encoding.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    return {};
}

// -o PageSize= sets the queue's default option; the result is run()'s empty string or its failure
// message.
QString PrintServer::setDefaultPaper(const QString& paper) {
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-h"), dir_.filePath(QStringLiteral("cups.sock")), QStringLiteral("-p"),
                QString::fromLatin1(kQueue), QStringLiteral("-o"), QStringLiteral("PageSize=") + paper});
}

// Truncated rather than removed, so printedSheet() waits for fresh output, since it requires a
// size above zero.
void PrintServer::clearOutput() {
    QFile::resize(dir_.filePath(QStringLiteral("printed.pdf")), 0);
}

QSizeF PrintServer::printedSheet(QString& error) {
    const QString socket = dir_.filePath(QStringLiteral("cups.sock"));
    const QString output = dir_.filePath(QStringLiteral("printed.pdf"));
    // Polls every 100 ms for up to 60 s. lpstat -o prints nothing once no job is pending, and a
    // non-empty output file shows that a job reached it.
    for (const QDeadlineTimer deadline(60000);;) {
        QProcess lpstat;
        lpstat.start(program(QStringLiteral("lpstat")), {QStringLiteral("-h"), socket, QStringLiteral("-o")});
        lpstat.waitForFinished();
        if (lpstat.readAllStandardOutput().trimmed().isEmpty() && QFileInfo(output).size() > 0) {
            break;
        }
        if (deadline.hasExpired()) {
            error = QStringLiteral("the job did not finish within a minute");
            return {};
        }
        QThread::msleep(100);
    }
    return sheetOf(output, error);
}

// pdfinfo's first "Page size:" line gives the first page's size: "Page size: 595.276 x 841.89 pts
// (A4)" yields 595.276 by 841.89. If pdfinfo is missing or fails, the output lacks that line and
// the error carries whatever text it printed.
QSizeF PrintServer::sheetOf(const QString& pdf, QString& error) {
    QProcess pdfinfo;
    pdfinfo.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {pdf});
    pdfinfo.waitForFinished();
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    if (!size.hasMatch()) {
        error = QStringLiteral("the printed file is not a PDF: ") + info;
        return {};
    }
    return QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
}

// Under debug logging, cupsd logs each filter's argv, and argv[5] holds the job's options. Every
// match is scanned and the last one kept. An unreadable log or no match gives an empty string.
QString PrintServer::lastJobOptions() const {
    QFile log(dir_.filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    static const QRegularExpression options(QStringLiteral("\\[Job [0-9]+\\] argv\\[5\\]=\"([^\"]*)\""));
    QString last;
    for (const QRegularExpressionMatch& m : options.globalMatch(QString::fromUtf8(log.readAll()))) {
        last = m.captured(1);
    }
    return last;
}

} // namespace testing
