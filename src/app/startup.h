#pragma once

#include "app/filetypes.h"
#include "platform/services.h"

#include <functional>

namespace app {

class App;

struct StartupSteps {
    // Builds and registers the input file types; replaceable so tests can make start-up fail.
    std::function<void(FileTypes&)> initFileTypes;
};

StartupSteps defaultStartupSteps();

// Runs the program on an existing QApplication: start-up, the event loop, and the exit code.
// A failure before the event loop is reported and ends the program with a non-zero code.
int AppMain(platform::Services services, const StartupSteps& steps = defaultStartupSteps());

void InstallMenuHandlers(App& app);

} // namespace app
