#include "desktop/quit_guard.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(QuitGuardTest, ASecondEscapeWithinTwoSecondsQuits) {
    struct Press {
        double at;
        bool quits;
        bool askingAfter;
    };
    const Press presses[] = {
        {100.0, false, true},  // the first asks
        {101.5, true, false},  // the second within two seconds quits
        {103.0, false, true},  // after a quit that was withdrawn, asking starts again
        {105.5, false, true},  // too late: this one asks anew
        {107.5, true, false},  // exactly two seconds later still counts
        {110.0, false, true},
    };
    QuitGuard guard;
    EXPECT_FALSE(guard.isAsking(0));
    for (const Press& p : presses) {
        EXPECT_EQ(guard.allowQuit(p.at), p.quits) << p.at;
        EXPECT_EQ(guard.isAsking(p.at), p.askingAfter) << p.at;
    }
    EXPECT_TRUE(guard.isAsking(111.9));
    EXPECT_FALSE(guard.isAsking(112.1)) << "the notice goes after two seconds";
    EXPECT_FALSE(guard.isAsking(109.0)) << "a clock that went back shows nothing";
}

}  // namespace
}  // namespace desktop
