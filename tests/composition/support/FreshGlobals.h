#pragma once
// A test whose App uses the process-wide analytics helper and game globals: both start and end
// fresh, with the App (`app`, made by the test) torn down before they are reset.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/App.h"
#include "play/GlobalData.h"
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
    }

    std::unique_ptr<Tolva::Platform::App> app;
};

}  // namespace Tolva::Glimmer::Testing
