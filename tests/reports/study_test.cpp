// A study's rules and its run plans.
#include "reports/study.hpp"

#include <gtest/gtest.h>

#include "model/run/random.hpp"

namespace kelvarin {
namespace {

// The unit string every entry in these tests carries, so that no case differs from another by its
// unit.
constexpr const char* kMBq = "MBqg\u207b\u00b9";

Study am241(Geometry geometry) {
    Study study;
    study.geometry = geometry;
    study.entries = {{" Am-241  ", 5.47905653355526, 500, kMBq}};
    return study;
}

// Each case breaks one rule of an otherwise valid study. The loop expects exactly one refusal,
// with that reason and that field name.
TEST(Validate, OneSetOfRulesForEveryField) {
    using Reason = Refusal::Reason;
    EXPECT_TRUE(validate(am241(PlanarGeometry{})).empty());
    EXPECT_TRUE(validate(am241(CrackGeometry{1000000})).empty());
    EXPECT_TRUE(validate(am241(SphereGeometry{1000000000})).empty());

    struct Case {
        Study study;
        Reason reason;
        const char* field;
    };
    Study none = am241(PlanarGeometry{});
    none.entries.clear();
    Study many = am241(PlanarGeometry{});
    many.entries.assign(101, many.entries.front());
    Study bad_entry = am241(PlanarGeometry{});
    // The added entry's energy is refused, and the field names it by its 1-based position, so the
    // second entry reports as "entry 2".
    bad_entry.entries.push_back({" Avg E ", 11.0, 1, kMBq});
    Study decays = am241(PlanarGeometry{});
    decays.decays = 0;
    Study too_many_decays = am241(PlanarGeometry{});
    // Both 0 and kMaxDecays + 1 give decays_out_of_range, which checks the range from both sides.
    too_many_decays.decays = kMaxDecays + 1;
    Study unit = am241(PlanarGeometry{});
    unit.unit = "Gy/min";
    Study fitted_exact = am241(PlanarGeometry{});
    fitted_exact.method = Method::exact;
    const Case cases[] = {
        {fitted_exact, Reason::method_not_available, "method"},
        {none, Reason::no_entries, "entries"},
        {many, Reason::too_many_entries, "entries"},
        {bad_entry, Reason::energy_out_of_range, "entry 2"},
        {decays, Reason::decays_out_of_range, "decays"},
        {too_many_decays, Reason::decays_out_of_range, "decays"},
        {am241(CrackGeometry{0}), Reason::width_out_of_range, "width"},
        {am241(CrackGeometry{kMaxWidth_um + 1}), Reason::width_out_of_range, "width"},
        {am241(SphereGeometry{0}), Reason::radius_out_of_range, "radius"},
        {am241(SphereGeometry{-5}), Reason::radius_out_of_range, "radius"},
        {unit, Reason::unknown_dose_unit, "unit"},
    };
    // ASSERT_EQ ends the test on a wrong count, so refusals[0] is never read from an empty vector.
    for (const Case& c : cases) {
        const std::vector<Refusal> refusals = validate(c.study);
        ASSERT_EQ(refusals.size(), 1u) << c.field;
        EXPECT_EQ(refusals[0].reason, c.reason) << c.field;
        EXPECT_EQ(refusals[0].field, c.field);
    }
    EXPECT_EQ(validate(am241(SphereGeometry{0}))[0].message,
              "particle radius 0 μm is outside 1 to 1000000000 μm");
    EXPECT_EQ(validate(fitted_exact)[0].message,
              "the fitted model has no exact method: it runs only by Monte Carlo");
    // The reference model takes either method, and the exact one unless told otherwise.
    Study reference = am241(PlanarGeometry{});
    reference.model = Model::reference;
    // With no method set, method_of gives exact for the reference model and mc for the default
    // model.
    EXPECT_EQ(method_of(reference), Method::exact);
    EXPECT_EQ(method_of(am241(PlanarGeometry{})), Method::mc);
    for (const Method m : {Method::mc, Method::exact}) {
        reference.method = m;
        EXPECT_TRUE(validate(reference).empty());
    }
    // The settings alone, for a study whose entries come from elsewhere.
    EXPECT_TRUE(validate_settings(none).empty());
}

// Each report runs its passes over the entries in order, run k seeded with derive_seed(base, k).
TEST(RunPlan, ThePassesOfEachGeometryInOrder) {
    // For a crack, two entries give three passes (planar, far wall, near wall) of two runs each:
    // six runs in all, with run k on entry k % 2.
    Study study = am241(CrackGeometry{3});
    study.entries.push_back(study.entries.front());
    const std::vector<PlannedRun> crack = run_plan(study);
    const RunKind kinds[] = {RunKind::planar,   RunKind::planar,    RunKind::far_wall,
                             RunKind::far_wall, RunKind::near_wall, RunKind::near_wall};
    ASSERT_EQ(crack.size(), 6u);
    for (std::size_t k = 0; k < crack.size(); ++k) {
        EXPECT_EQ(crack[k].kind, kinds[k]);
        EXPECT_EQ(crack[k].entry, k % 2);
        EXPECT_EQ(run_seed(crack[k], 77), derive_seed(77, k));
    }
    study.geometry = SphereGeometry{50};
    // The sphere plan has two passes over the two entries, sphere first and then planar, which
    // gives four runs.
    const std::vector<PlannedRun> sphere = run_plan(study);
    ASSERT_EQ(sphere.size(), 4u);
    EXPECT_EQ(sphere[1].kind, RunKind::sphere);
    EXPECT_EQ(sphere[2].kind, RunKind::planar);
    EXPECT_EQ(run_label(sphere[0].kind), "Spherical model");
    EXPECT_EQ(run_label(RunKind::far_wall), "Crack model");
    EXPECT_EQ(run_label(RunKind::near_wall), "Planar model");
}

// A history's emitters at discharge take the report's very runs; those that grow in follow.
TEST(RunPlan, AHistoryTakesTheReportsRunsForTheEntriesAtDischarge) {
    Study study = am241(CrackGeometry{3});
    study.entries.push_back(study.entries.front());
    const std::vector<PlannedRun> report = run_plan(study);
    // By the assertions, two emitters are present at discharge and one grows in, so two wall kinds
    // over three emitters give six runs.
    const std::vector<PlannedRun> history = history_run_plan(GeometryKind::crack, 2, 1);
    // No flat surface for a crack's history: far and near walls of 3 emitters.
    ASSERT_EQ(history.size(), 6u);
    for (const PlannedRun& run : history) {
        EXPECT_NE(run.kind, RunKind::planar);
        if (run.entry < 2) {
            bool found = false;
            for (const PlannedRun& r : report)
                found = found || (r.kind == run.kind && r.entry == run.entry && r.k == run.k);
            EXPECT_TRUE(found) << run.entry;
        } else {
            EXPECT_GE(run.k, 6u);  // after every run of the report's numbering
        }
    }
    const std::vector<PlannedRun> spheres = history_run_plan(GeometryKind::sphere, 1, 2);
    ASSERT_EQ(spheres.size(), 3u);
    EXPECT_EQ(run_seed(spheres[0], 5), derive_seed(5, 0));  // the report's first run
    // The third run belongs to the emitter that grows in, and it is seeded from a base derived
    // from 5 and a fixed offset, not from the report's numbering.
    EXPECT_EQ(run_seed(spheres[2], 5), derive_seed(derive_seed(5, 1000005), 0));
}

}  // namespace
}  // namespace kelvarin
