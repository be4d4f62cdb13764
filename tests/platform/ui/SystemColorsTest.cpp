// The system colours agree with the controls' look, and their brushes are made once.
#include "platform/ui/controls/SystemColors.h"
#include "platform/ui/controls/ControlPainter.h"
#include "platform/ui/gdi/Gdi.h"

#include <gtest/gtest.h>

namespace plat::ui::test {
namespace {

TEST(SystemColorsTest, ColoursAndBrushesFollowTheControlPainter) {
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), ControlPainter::kSelection);
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), ControlPainter::kDisabledInk);
    EXPECT_EQ(GetSysColor(3), CLR_INVALID);
    const HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    EXPECT_TRUE(ControlPainter::IsLiveBrush(brush));
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), brush);
    EXPECT_FALSE(GetSysColorBrush(3));
    EXPECT_FALSE(GetSysColorBrush(-1));
}

} // namespace
} // namespace plat::ui::test
