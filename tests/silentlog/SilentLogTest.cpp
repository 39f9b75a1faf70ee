// Built with the shipping switch on: nothing logged may reach the sink.
#include "engine/core/DebugPrintf.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

static_assert(!Stage::LogEnabled(), "this test is built as a shipping build");

TEST(ShippingBuild, DebugPrintfAndStageLogPrintNothing)
{
    TestSupport::LogCapture capture;
    DebugPrintf("FILE ACCESS: %s\n", "a.png");
    Stage::Log("STAGE: %d\n", 1);
    EXPECT_TRUE(capture.Lines().empty());
}
