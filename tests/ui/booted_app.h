#pragma once
// An app over stores in memory, booted on the test's thread with the real
// built-in data.
#include "core/appstate.h"
#include "core/settings.h"
#include "shell/app.h"
#include "shell/filechooser.h"

#include <gtest/gtest.h>

struct BootedApp {
    vm::MemorySettingsBackend settings;
    vm::ui::App app{vm::ui::App::Options{std::string(), &settings, false}};
    BootedApp() {
        app.bootNow();
        EXPECT_TRUE(app.loaded()) << app.failure().toStdString();
    }
    ~BootedApp() { vm::ui::setFileAnswer({}); }
    vm::AppState& state() { return *app.state(); }
};
