// The headless script's TV lines: a page from -1 (off) to 10, a language index 0 to 2, coins from 1,
// and a bare "buy"; anything else on those lines is refused with the line named.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/headless/HeadlessHost.h"

TEST(HeadlessTVScriptTest, TheTVLinesTakeOnlyTheirRanges)
{
    using Kind = Headless::ScriptEvent_s::Kind;
    struct Row
    {
        char const* line;
        bool ok;
        Kind::Enum kind;
        double value;
    };
    Row const rows[] = {
        {"5 tv 0", true, Kind::Tv, 0.0},
        {"5 tv 10", true, Kind::Tv, 10.0},
        {"5 tv -1", true, Kind::Tv, -1.0},
        {"5 tv 11", false, Kind::Tv, 0.0},
        {"5 tv -2", false, Kind::Tv, 0.0},
        {"5 tv", false, Kind::Tv, 0.0},
        {"5 tv 1.5", false, Kind::Tv, 0.0},
        {"5 language 2", true, Kind::Language, 2.0},
        {"5 language 3", false, Kind::Language, 0.0},
        {"5 deposit 6000", true, Kind::Deposit, 6000.0},
        {"5 deposit 0", false, Kind::Deposit, 0.0},
        {"5 deposit 2147483648", false, Kind::Deposit, 0.0},
        {"5 buy", true, Kind::Buy, 0.0},
        {"5 buy now", false, Kind::Buy, 0.0},
    };
    for (Row const& row : rows)
    {
        std::vector<Headless::ScriptEvent_s> events;
        std::string error;
        ASSERT_EQ(Headless::ParseScript(row.line, events, error), row.ok) << row.line;
        if (row.ok)
        {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, row.kind) << row.line;
            EXPECT_EQ(events[0].values[0], row.value) << row.line;
        }
        else
        {
            EXPECT_NE(error.find("line 1"), std::string::npos) << error;
        }
    }
}
