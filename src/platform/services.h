#pragma once

namespace platform {

class Dialogs;

// What the windows need from outside the program, handed in so tests can script it.
struct Services {
    Dialogs& dialogs;
};

} // namespace platform
