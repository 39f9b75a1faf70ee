/*
 * Formats one message through DebugPrintf and expects the capture to hold it with its newline, or
 * nothing where logging is compiled out.
 */
#include "engine/core/DebugPrintf.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

TEST(DebugPrintf, GoesToTheInstalledSink)
{
    TestSupport::LogCapture capture;
    DebugPrintf("FILE ACCESS: %s\n", "a.png");
    if constexpr (Stage::LogEnabled())
    {
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0], "FILE ACCESS: a.png\n");
    }
    else
    {
        EXPECT_TRUE(capture.Lines().empty());
    }
}
