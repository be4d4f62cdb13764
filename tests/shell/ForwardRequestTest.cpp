// Tests of what a second copy asks of the running one for each command line, malformed timer lines
// included.
#include "shell/ForwardRequest.h"

#include <gtest/gtest.h>

#include "platform/core/Text.h"
#include "shell/AppMessages.h"

namespace {

using Kind = ForwardRequest::Kind;

struct Case {
    const wchar_t* commandLine;
    ForwardRequest expected;
};

class ForwardRequestCases : public ::testing::TestWithParam<Case> {};

TEST_P(ForwardRequestCases, ReadsTheCommandLine) {
    const Case& c = GetParam();
    EXPECT_EQ(ForwardRequest::FromCommandLine(c.commandLine), c.expected) << plat::WideToUtf8(c.commandLine);
}

constexpr ForwardRequest kNothing{};
constexpr ForwardRequest kFront{Kind::BringToFront, 0, 0, 0};

constexpr ForwardRequest Timer(int receiver, int value) {
    return {Kind::Post, kMsgTimerNotification, receiver, value};
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ForwardRequestCases,
    ::testing::Values(Case{L"", kFront}, Case{L"timer_notification_05_01", Timer(5, 1)},
                      Case{L"timer_notification_7_1", Timer(7, 1)},
                      Case{L"timer_notification_52_00", Timer(52, 0)},
                      // Each number reads two digits at most: what follows is ignored, as before.
                      Case{L"timer_notification_08_999", Timer(8, 99)},
                      // The receiver takes "12", then "3" is not the separator: the value never converts.
                      Case{L"timer_notification_123_4", kNothing},
                      // Containing the key is not enough: it must match from the start.
                      Case{L"xtimer_notification_05_01", kNothing}, Case{L"timer_notification_05", kNothing},
                      Case{L"timer_notification", kNothing},
                      Case{L"iddle_notification", ForwardRequest{Kind::Post, kMsgIdleNotification, 0, 0}},
                      Case{L"IDDLE_NOTIFICATION", kNothing}, Case{L"iddle_notification ", kNothing},
                      Case{L" iddle_notification", kNothing}, Case{L"--open places", kNothing}));

} // namespace
