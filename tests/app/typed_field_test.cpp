// Typed field: bound to its slider both ways, text kept as typed, and refused text shown in error
// and kept away from the slider.
#include "app/widgets/typed_field.hpp"

#include <gtest/gtest.h>

#include <QTest>

#include <charconv>

#include "app/widgets/labelled_slider.hpp"

namespace kelvarin {
namespace {

/// Any number from_chars reads whole, with a point: a field in the manner of the activity's.
bool is_number(std::string_view text) {
    double v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

double number(std::string_view text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

/// A 0 to 1000 slider with a number field bound to it.
struct Bound {
    LabelledSlider slider{0, 1000, 200, 500};
    TypedField field{is_number, QStringLiteral("A number")};
    Bound() { field.bind(&slider, number); }
};

TEST(TypedField, TakesTheSlidersValueAndFollowsIt) {
    Bound b;
    EXPECT_EQ(b.field.text(), "500");
    b.slider.set_value(730);
    EXPECT_EQ(b.field.text(), "730");
    QTest::keyClick(b.slider.slider(), Qt::Key_End);
    EXPECT_EQ(b.field.text(), "1000");
    EXPECT_FALSE(b.field.in_error());
}

// Typed text stays as typed; the slider shows the nearest whole number it has.
TEST(TypedField, TypedNumbersMoveTheSliderWithinItsRangeAndStayAsTyped) {
    struct Case {
        const char* text;
        int slider;
    };
    const Case cases[] = {{"1e2", 100}, {"2.5", 3}, {"0.2", 0}, {"1500", 1000}, {"-7", 0}};
    for (const Case& c : cases) {
        Bound b;
        b.field.selectAll();
        QTest::keyClicks(&b.field, c.text);
        EXPECT_EQ(b.field.text(), c.text);
        EXPECT_EQ(b.slider.value(), c.slider) << c.text;
        EXPECT_FALSE(b.field.in_error()) << c.text;
    }
}

TEST(TypedField, RefusedTextIsShownInErrorLeavesTheSliderAndClearsWhenTheSliderMoves) {
    Bound b;
    b.slider.set_value(300);
    b.field.selectAll();
    QTest::keyClicks(&b.field, "2,5");
    EXPECT_TRUE(b.field.in_error());
    EXPECT_EQ(b.slider.value(), 2);  // where the "2" typed first put it: ",", "5" moved nothing
    EXPECT_EQ(b.field.toolTip(), "Not accepted: A number");
    EXPECT_TRUE(b.field.styleSheet().contains("border")) << b.field.styleSheet().toStdString();

    b.slider.set_value(301);
    EXPECT_EQ(b.field.text(), "301");
    EXPECT_FALSE(b.field.in_error());
    EXPECT_EQ(b.field.toolTip(), "A number");
    EXPECT_TRUE(b.field.styleSheet().isEmpty());
}

TEST(TypedField, AFieldWithoutASliderChecksItsTextFromTheStart) {
    const TypedField empty_is_bad(is_number, QStringLiteral("A number"));
    EXPECT_TRUE(empty_is_bad.in_error());
    const TypedField empty_is_good([](std::string_view) { return true; }, QStringLiteral("Any"));
    EXPECT_FALSE(empty_is_good.in_error());
}

}  // namespace
}  // namespace kelvarin
