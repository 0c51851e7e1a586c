#pragma once

#include "platform/files.h"

#include <functional>

namespace platform {

class Dialogs;
class Printing;
class Network;
class Shell;

// What the windows need from outside the program, handed in so tests can script it.
struct Services {
    Dialogs& dialogs;
    Printing& printing;
    // Reads a whole file, throwing IOException; tests make it fail in ways root cannot see.
    std::function<QByteArray(const QString& path)> readFile = ReadWholeFile;
    // Absent where a caller needs neither; a window that asks for an absent one fails.
    Network* network = nullptr;
    Shell* shell = nullptr;
};

} // namespace platform
