// Option menu: the prompt until a choice, texts kept whole, choices from the menu.
#include "app/widgets/option_menu.hpp"

#include <gtest/gtest.h>

#include <QMenu>

#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

TEST(OptionMenu, ShowsItsPromptUntilAnOptionIsChosen) {
    // Until a choice is made, the shown text is the prompt, and the prompt is not one of the 75
    // options.
    OptionMenu menu(ELEMENT_OPTIONS, kIsotopePrompt);
    EXPECT_EQ(menu.current_text(), " Isotope ");
    EXPECT_EQ(menu.options().size(), 75);
    EXPECT_FALSE(menu.options().contains(QString::fromUtf8(" Isotope ")));

    EXPECT_FALSE(menu.choose("Am-241"));  // texts compare whole, blanks included
    EXPECT_EQ(menu.current_text(), " Isotope ");
    // Only an exact option text, leading and trailing blanks included, is accepted, and both
    // current_text and text then return it unchanged.
    EXPECT_TRUE(menu.choose(" Am-241  "));
    EXPECT_EQ(menu.current_text(), " Am-241  ");
    EXPECT_EQ(menu.text(), QString::fromUtf8(" Am-241  "));
}

TEST(OptionMenu, AChoiceFromTheDropDownShowsItsTextWithItsBlanks) {
    OptionMenu menu(PREFIX_OPTIONS, kUnitPrompt);
    const auto actions = menu.menu()->actions();
    // The drop-down holds one action per option, in option order, so action 6 is the seventh
    // option.
    ASSERT_EQ(actions.size(), qsizetype(PREFIX_OPTIONS.size()));
    EXPECT_EQ(actions[6]->text(), QString::fromUtf8("μCig⁻¹"));
    // Triggering an action sets the shown text just as choose does, blanks kept, as the first
    // isotope entry " Avg E " also shows.
    actions[6]->trigger();
    EXPECT_EQ(menu.current_text(), "μCig⁻¹");

    OptionMenu isotopes(ELEMENT_OPTIONS, kIsotopePrompt);
    isotopes.menu()->actions()[0]->trigger();
    EXPECT_EQ(isotopes.current_text(), " Avg E ");
}

TEST(OptionMenu, CanStartOnOneOfItsOptions) {
    // The starting text may itself be an option, and later choices replace it as usual.
    OptionMenu menu(UNIT_OPTIONS, kInitialDoseUnit);
    EXPECT_EQ(menu.current_text(), "Gy/s");
    EXPECT_TRUE(menu.choose("Gy/h"));
    EXPECT_EQ(menu.current_text(), "Gy/h");
}

}  // namespace
}  // namespace kelvarin
