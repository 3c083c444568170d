// Labelled slider: whole-number range, tick labels from the lower end, keyboard steps.
#include "app/widgets/labelled_slider.hpp"

#include <gtest/gtest.h>

#include <QTest>

namespace kelvarin {
namespace {

// Ticks start at the lower end and advance by the interval, keeping only values not past the upper
// end: 0..100 by 30 gives 0, 30, 60 and 90, because 120 overshoots.
TEST(LabelledSlider, LabelsTicksFromTheLowerEndAtItsInterval) {
    struct Case {
        int from, to, interval;
        std::vector<int> ticks;
    };
    const Case cases[] = {
        {1, 100, 99, {1, 100}},
        {0, 50, 10, {0, 10, 20, 30, 40, 50}},
        {0, 1000, 500, {0, 500, 1000}},
        {0, 100, 30, {0, 30, 60, 90}},  // the upper end only when the interval reaches it
    };
    for (const Case& c : cases) {
        // The fourth argument is the starting value, set here to the lower end.
        const LabelledSlider slider(c.from, c.to, c.interval, c.from);
        EXPECT_EQ(slider.tick_values(), c.ticks) << c.from << ".." << c.to << "/" << c.interval;
    }
}

TEST(LabelledSlider, MovesInWholeStepsWithinItsRange) {
    LabelledSlider slider(1, 100, 99, 1);
    // The Right arrow moves by one whole step, so 1 becomes 2, and End jumps to the upper end.
    QTest::keyClick(slider.slider(), Qt::Key_Right);
    EXPECT_EQ(slider.value(), 2);
    QTest::keyClick(slider.slider(), Qt::Key_End);
    EXPECT_EQ(slider.value(), 100);
    // Values outside the range are clamped to the nearer end: 0 becomes 1 here, and a starting 80
    // on 0..50 gives 50.
    slider.set_value(0);
    EXPECT_EQ(slider.value(), 1);
    EXPECT_EQ(LabelledSlider(0, 50, 10, 80).value(), 50);
}

TEST(LabelledSlider, IsTallEnoughForItsValueGrooveAndTickLabels) {
    const LabelledSlider slider(0, 1000, 200, 500);
    const int text = QFontMetrics(slider.font()).height();
    // The height must cover the inner slider plus two text lines, one for the value and one for
    // the tick labels.
    EXPECT_GE(slider.sizeHint().height(), slider.slider()->sizeHint().height() + 2 * text);
}

}  // namespace
}  // namespace kelvarin
