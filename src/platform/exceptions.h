/*
 * Defines the failures thrown up to the top-level reporter. The base class keeps the user-facing
 * message and a UTF-8 copy for what(). The subclasses differ only in the title that kind()
 * returns, except IOException, which also carries an error number.
 */
#pragma once

#include <QString>

#include <exception>

namespace platform {

// The failures a command may leave to the top-level handler. Each carries a message
// written for the user: what failed and why.
class RuntimeException : public std::exception {
public:
    // utf8_ is built from message_ after the move, since members initialize in declaration order;
    // what() points into it for as long as the exception lives.
    explicit RuntimeException(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    virtual QString kind() const { return QStringLiteral("Error"); }

private:
    QString message_;
    QByteArray utf8_;
};

class IOException final : public RuntimeException {
public:
    // The error number is 0 when the caller has none to give.
    IOException(QString message, int errorNumber = 0)
        : RuntimeException(std::move(message)), errorNumber_(errorNumber) {}
    int errorNumber() const noexcept { return errorNumber_; }
    QString kind() const override { return QStringLiteral("File error"); }

private:
    int errorNumber_;
};

class NilObjectException final : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    // Shares the title "Internal error" with OutOfBoundsException, so the dialog title alone does
    // not tell the two apart.
    QString kind() const override { return QStringLiteral("Internal error"); }
};

class OutOfBoundsException final : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    QString kind() const override { return QStringLiteral("Internal error"); }
};

class UnsupportedOperationException final : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    QString kind() const override { return QStringLiteral("Unsupported operation"); }
};

class NetworkException final : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    QString kind() const override { return QStringLiteral("Network error"); }
};

class PrinterException final : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
    QString kind() const override { return QStringLiteral("Printer error"); }
};

} // namespace platform
