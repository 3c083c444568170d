// An input window's Solve read into a study: the window's own refusals in their order, and the
// study its controls give.
#include "app/window_study.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "app/fake_controls.hpp"
#include "bad_studies.hpp"

namespace kelvarin {
namespace {

// The window's unit label and refusal texts are compared exactly, so their leading and trailing
// spaces matter and must stay as written.
constexpr const char* kMBq = "MBqg\u207b\u00b9";
constexpr const char* kPlanarNotLogged =
    "Error:  Make sure you 'log' a valid an input before running";
constexpr const char* kSphericalNotLogged =
    " Error: Make sure you 'log' a valid an input before running";
constexpr const char* kNoEnergy = "  Error: Average Energy = 0, please correct this";
constexpr const char* kRadiusZero = "   Error: Please select a Radius > 0 ";

/// A window of `kind` with its controls and entries.
struct Window {
    // The entry log is built for the same kind, so Log refusals use that window's texts.
    explicit Window(WindowKind kind) : kind(kind), entries(kind) {}

    // Chooses isotope, unit and activity on the fake controls, then logs them; any returned text
    // is a refusal, so a refused helper log fails the test at once.
    void log(const char* isotope, const char* unit, double activity) {
        controls.choose(isotope, unit, activity);
        EXPECT_TRUE(entries.log(log_entry(controls)).empty());
    }
    // Reads the current controls and the logged entries on every call, so a change made after a
    // log shows in the next solve.
    WindowStudy solve() const { return window_study(kind, controls, entries.entries()); }

    WindowKind kind;
    FakeControls controls;
    EntryLog entries;
};

// Each step mends the previous refusal; the next check then speaks.
TEST(WindowStudy, RefusalsComeInTheWindowsOrder) {
    Window planar(WindowKind::planar);
    Window sphere(WindowKind::spherical);
    // The sphere's slider (geometry) is still 0 here, so the first steps expect the radius refusal
    // even though the menu names a radius.
    sphere.controls.radius = "100\u03bcm";  // a named radius does not excuse a slider at 0
    // The decay field holds no whole number until the last steps.
    planar.controls.decays = sphere.controls.decays = -1;

    // A null spherical message means the sphere must solve at that step.
    struct Step {
        std::function<void()> change;
        const char* planar_message;
        const char* spherical_message;
    };
    // f is captured by copy because the std::function passed in is a temporary that dies once the
    // table entry is built; the windows are captured by reference.
    const auto both = [&](const std::function<void(Window&)>& f) {
        return [&, f] { f(planar), f(sphere); };
    };
    // Steps build on each other: the sphere's slider set to 20 turns its radius refusal into the
    // not-logged one, choosing a unit gives the energy refusal, a log moves both to the decays
    // refusal (-1, 0 and one over the limit), and decays 1 leaves only the planar crack-width
    // refusal.
    const Step steps[] = {
        {[] {}, kPlanarNotLogged, kRadiusZero},
        {both([](Window& w) { w.controls.geometry = 0; }), kPlanarNotLogged, kRadiusZero},
        {[&] { sphere.controls.geometry = 20; }, kPlanarNotLogged, kSphericalNotLogged},
        {both([](Window& w) { w.controls.isotope = " Am-241  "; }), kPlanarNotLogged,
         kSphericalNotLogged},
        // The crack box ticked at width 0 waits until the entries pass.
        {both([](Window& w) { w.controls.unit = kMBq, w.controls.crack = 1; }), kNoEnergy,
         kNoEnergy},
        {both([](Window& w) { w.log(" Am-241  ", kMBq, 500); }), kDecaysMessage, kDecaysMessage},
        {both([](Window& w) { w.controls.decays = 0; }), kDecaysMessage, kDecaysMessage},
        {both([](Window& w) { w.controls.decays = kMaxDecayThousands + 1; }), kDecaysMessage,
         kDecaysMessage},
        {both([](Window& w) { w.controls.decays = 1; }),
         "  Error: Please select a Crack width > 0", nullptr},
    };
    // Each change is applied on top of all earlier ones, so the table's order is part of the test.
    for (const Step& step : steps) {
        step.change();
        const WindowStudy p = planar.solve();
        const WindowStudy s = sphere.solve();
        // The planar window never solves inside the table because its crack box stays ticked at
        // width 0.
        EXPECT_FALSE(p.study);
        EXPECT_EQ(p.message, step.planar_message);
        if (step.spherical_message != nullptr) {
            EXPECT_FALSE(s.study);
            EXPECT_EQ(s.message, step.spherical_message);
        } else {
            ASSERT_TRUE(s.study) << s.message;
        }
    }
    // With the crack box ticked, the geometry slider is the crack width, so 7 clears the last
    // refusal.
    planar.controls.geometry = 7;
    EXPECT_TRUE(planar.solve().study);
}

TEST(WindowStudy, TheStudyComesFromTheWindowsOwnControlsAndEntries) {
    Window w(WindowKind::planar);
    w.log(" Am-241  ", kMBq, 500);
    w.log(" Pu-238  ", "Cig\u207b\u00b9", 3);
    w.controls.decays = 100;
    w.controls.dose_unit = "Gy/h";
    w.controls.geometry = 7;
    w.controls.model = "Reference data (ICRU 49)";
    WindowStudy got = w.solve();
    ASSERT_TRUE(got.study) << got.message;
    EXPECT_TRUE(std::holds_alternative<PlanarGeometry>(got.study->geometry));
    // The decay control counts thousands: 100 gives 100000 decays.
    EXPECT_EQ(got.study->decays, 100000);
    EXPECT_EQ(got.study->unit, "Gy/h");
    EXPECT_EQ(got.study->model, Model::reference);
    EXPECT_EQ(got.study->method, Method::exact);
    EXPECT_FALSE(got.study->seed);
    // The study's entries are exactly the logged ones, in log order, as entries_of converts them.
    EXPECT_EQ(got.study->entries, entries_of(w.entries.entries()));

    // Ticking the crack box turns the same slider value 7 into a 7 μm crack, as checked below.
    w.controls.crack = 1;
    // An empty model label stands for a window without the Model menu, which gives the fitted
    // model and Monte Carlo method.
    w.controls.model.clear();  // no Model menu: the fitted model
    got = w.solve();
    ASSERT_TRUE(got.study);
    ASSERT_TRUE(std::holds_alternative<CrackGeometry>(got.study->geometry));
    EXPECT_EQ(std::get<CrackGeometry>(got.study->geometry).width_um, 7);
    EXPECT_EQ(got.study->model, Model::fitted);
    EXPECT_EQ(method_of(*got.study), Method::mc);

    // Each entry of the Model menu gives its model and method.
    const struct {
        const char* label;
        Model model;
        Method method;
    } menu[] = {{"Fitted (v1.1)", Model::fitted, Method::mc},
                {"Reference data (ICRU 49)", Model::reference, Method::exact},
                {"Reference data (ICRU 49), Monte Carlo", Model::reference, Method::mc}};
    // Labels are matched exactly, so each menu text must stay as the window shows it.
    for (const auto& entry : menu) {
        w.controls.model = entry.label;
        got = w.solve();
        ASSERT_TRUE(got.study) << entry.label;
        EXPECT_EQ(got.study->model, entry.model) << entry.label;
        EXPECT_EQ(method_of(*got.study), entry.method) << entry.label;
    }
}

TEST(WindowStudy, TheRadiusMenuNamesTheRadiusOverTheSlider) {
    Window w(WindowKind::spherical);
    w.log(" Am-241  ", kMBq, 500);
    w.controls.geometry = 20;
    // The two "R >"/"R <" entries keep the slider's 20; the others name the radius, with the
    // thousands comma read, e.g. "1,000" gives 1000.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"R > 50 \u03bcm", 20}, {"R < 50\u03bcm", 20}, {"100\u03bcm", 100},
        {"1,000\u03bcm", 1000}, {"10,000\u03bcm", 10000}};
    for (const auto& [menu, radius] : cases) {
        w.controls.radius = menu;
        const WindowStudy got = w.solve();
        ASSERT_TRUE(got.study) << menu;
        ASSERT_TRUE(std::holds_alternative<SphereGeometry>(got.study->geometry));
        EXPECT_EQ(std::get<SphereGeometry>(got.study->geometry).radius_um, radius) << menu;
    }
}

// The bad studies that every front end refuses, typed into a planar window: Log refuses a bad
// entry with the box the core's reason maps to (a full log with its own), and Solve refuses bad
// settings with the window's texts for them.
class WindowRefusesBadStudies : public ::testing::TestWithParam<testing::BadStudy> {};

TEST_P(WindowRefusesBadStudies, ForTheCoresReason) {
    const testing::BadStudy& bad = GetParam();
    const Refusal refusal = bad.refusal();
    Window window(WindowKind::planar);
    // The control counts thousands: the default 1000 decays gives 1, NoDecays gives 0.
    window.controls.decays = bad.decays / 1000;
    // Only a crack study ticks the box; its width goes on the geometry slider, 0 for
    // CrackOfNoWidth.
    window.controls.crack = bad.crack_um ? 1 : 0;
    window.controls.geometry = static_cast<int>(bad.crack_um.value_or(0));
    std::vector<std::string> refused;
    // Logs up to count entries and stops at the first refusal: MoreThan100Entries logs 100 and has
    // its 101st refused.
    for (int i = 0; i < bad.count && refused.empty(); ++i) {
        window.controls.choose(" Am-241  ", "Bqg\u207b\u00b9", bad.activity_Bq_per_g);
        refused = window.entries.log(log_entry(window.controls));
    }
    // Entry refusals come from Log; a full log has its own box, any other reason the one
    // log_message maps it to.
    if (bad.entries_refused()) {
        const std::string expected = refusal.reason == Refusal::Reason::too_many_entries
                                         ? std::string(kLogFullMessage)
                                         : log_message(WindowKind::planar, refusal);
        EXPECT_EQ(refused, std::vector<std::string>{expected});
        return;
    }
    // The cases left, NoDecays and CrackOfNoWidth, must log fine and be refused by Solve instead.
    ASSERT_TRUE(refused.empty());
    const WindowStudy solved = window.solve();
    EXPECT_FALSE(solved.study);
    EXPECT_EQ(solved.message, refusal.reason == Refusal::Reason::decays_out_of_range
                                  ? std::string(kDecaysMessage)
                                  : std::string("  Error: Please select a Crack width > 0"));
}

// Each case's label names its test, so labels must be valid, distinct test names.
INSTANTIATE_TEST_SUITE_P(BadStudies, WindowRefusesBadStudies,
                         ::testing::ValuesIn(testing::bad_studies()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kelvarin
