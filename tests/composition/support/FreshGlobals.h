#pragma once
// A test whose App uses the process-wide analytics helper and game globals: both start and end
// fresh, with the App (`app`, made by the test) torn down before they are reset; the log level the
// App sets for the whole process is put back.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "contracts/GlobalData.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Tolva::Glimmer::Testing {

class FreshGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalyticsHelper::Reset();
        GlobalData::ResetForTests();
    }
    void TearDown() override {
        app.reset();
        AnalyticsHelper::Reset();
        GlobalData::ResetForTests();
        Tolva::Platform::Log::SetMinimumLevel(_logLevel);  // the App sets it for the whole process
    }

    std::unique_ptr<Tolva::Platform::App> app;

private:
    const Tolva::Platform::LogLevel _logLevel = Tolva::Platform::Log::MinimumLevel();
};

}  // namespace Tolva::Glimmer::Testing
