// Session files and imported tables: what is saved comes back, and what Log would refuse refuses
// the whole file with Log's message.
#include "reports/session.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvarin {
namespace {

constexpr const char* kMBq = "MBqg\u207b\u00b9";

TEST(Session, ASavedSessionReadsBackWhole) {
    Session s;
    s.window = WindowKind::spherical;
    s.entries = {{" Am-241  ", 5.47905653355526, 500, kMBq},
                 {" Avg E ", 4.2, 2.5, "\u03bcCig\u207b\u00b9"}};
    s.energy_slider = 420;
    s.decays_thousands = 250;
    s.dose_unit = "Gy/h";
    s.geometry_um = 37;
    s.radius_menu = "1,000\u03bcm";
    s.model = Model::reference;
    s.method = Method::mc;
    s.seed = 18446744073709551615u;  // above 2^53: kept as text, never rounded
    const std::string text = session_json(s);
    EXPECT_NE(text.find("\"seed\": \"18446744073709551615\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"unit\": \"uCi/g\""), std::string::npos) << text;

    const SessionRead read = read_session(text, WindowKind::spherical);
    ASSERT_TRUE(read.session) << read.error;
    EXPECT_FALSE(read.table);
    const Session& r = *read.session;
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].isotope_text, " Am-241  ");
    EXPECT_EQ(r.entries[0].E_MeV, 5.47905653355526);
    EXPECT_EQ(r.entries[1].isotope_text, " Avg E ");
    EXPECT_EQ(r.entries[1].E_MeV, 4.2);
    EXPECT_EQ(r.entries[1].value, 2.5);
    EXPECT_EQ(r.entries[1].unit_text, "\u03bcCig\u207b\u00b9");
    EXPECT_EQ(r.energy_slider, 420);
    EXPECT_EQ(r.decays_thousands, 250);
    EXPECT_EQ(r.dose_unit, "Gy/h");
    EXPECT_EQ(r.geometry_um, 37);
    EXPECT_EQ(r.radius_menu, "1,000\u03bcm");
    EXPECT_EQ(r.model, Model::reference);
    EXPECT_EQ(r.method, Method::mc);
    EXPECT_EQ(r.seed, s.seed);
    // A session saved before the reference model had a method has none: the model's default,
    // the exact method, runs it.
    Session older = s;
    older.method.reset();
    const std::string older_text = session_json(older);
    EXPECT_EQ(older_text.find("\"method\""), std::string::npos);
    const SessionRead old_read = read_session(older_text, WindowKind::spherical);
    ASSERT_TRUE(old_read.session) << old_read.error;
    EXPECT_FALSE(old_read.session->method);
    EXPECT_EQ(method_of(session_study(*old_read.session, GeometryKind::sphere)), Method::exact);
    EXPECT_EQ(r.window, WindowKind::spherical);
}

// Spreadsheet programs write a byte-order mark first, and a table may have no header.
TEST(Session, TablesOfNuclideValueUnitAreImportedWithOrWithoutAHeader) {
    for (const char* text :
         {"nuclide,value,unit\nAm-241,500,MBq/g\n pu-239 , 2.5e3 , kBq/g \n",
          "Am-241,500,MBq/g\r\n\r\nPu-239,2500,kBqg\u207b\u00b9\r\n",
          "\xEF\xBB\xBFnuclide,value,unit\r\nAm-241,500,MBq/g\r\nPu-239,2500,kBq/g\r\n",
          "\xEF\xBB\xBF" "Am-241,500,MBq/g\nPu-239,2500,kBq/g\n"}) {
        const SessionRead read = read_session(text, WindowKind::planar);
        ASSERT_TRUE(read.session) << read.error;
        ASSERT_EQ(read.session->entries.size(), 2u);
        EXPECT_EQ(read.session->entries[1].isotope_text, " Pu-239  ");
        EXPECT_EQ(read.session->entries[1].value, 2500);
        EXPECT_EQ(read.session->entries[1].unit_text, "kBqg\u207b\u00b9");
        EXPECT_EQ(read.session->model, Model::fitted);  // a table sets no model
        EXPECT_TRUE(read.table);                        // so its reader keeps its own settings
    }
}

// A broken file is refused with one reason that names the line, field or entry and what is
// wrong: never a Log prompt, never the JSON library's own text, never an abort.
TEST(Session, ABrokenFileIsRefusedWithOneClearReason) {
    struct Case {
        std::string text;
        const char* says;
    };
    const std::string head = R"({"kelvarin_session": 1, "entries": [)";
    const std::string am241 = R"({"nuclide": "Am-241", "value": 500, "unit": "MBq/g"})";
    const Case cases[] = {
        {"Am-241,500,MBq/g\nXx-1,1,MBq/g\n",
         "Entry 2 of the file (Xx-1 1 MBq/g) is refused: no nuclide \"Xx-1\" in the catalogue."},
        {"Am-241,500,MBq\n", "(Am-241 500 MBq) is refused: \"MBq\" is no activity unit"},
        {"Am-241,0,MBq/g\n", "activity 0 MBq/g is not above 0"},
        {"Am-241,1e40,GBq/g\n", "activity 1e+49 Bq/g is above 1e+30 Bq/g"},
        {"Am-241;500;MBq/g\n", "is not \"nuclide,value,unit\""},
        {"Am-241,5oo,MBq/g\nU-238,1,Bq/g\n", "Line 1 of the table"},
        {head + R"({"energy_MeV": 0, "value": 1, "unit": "Bq/g"}]})",
         "mean energy 0 MeV is outside 0.01 to 10 MeV"},
        {head + "], \"seed\": 12}", "its \"seed\" is no text of a whole number"},
        {R"({"kelvarin_session": 2, "entries": []})", "\"kelvarin_session\" is not 1"},
        {R"({"kelvarin_session": "1", "entries": []})", "\"kelvarin_session\" is not 1"},
        {R"({"kelvarin_session": null, "entries": []})", "\"kelvarin_session\" is not 1"},
        {R"({"kelvarin_session": [1], "entries": []})", "\"kelvarin_session\" is not 1"},
        {R"({"kelvarin_session": {}, "entries": []})", "\"kelvarin_session\" is not 1"},
        {R"({"kelvarin_session": 1, "entries": {}})", "it has no list of \"entries\""},
        {"{\"entries\": [", "it is no valid JSON"},
        // Integers are checked as the file holds them, before they can wrap.
        {head + am241 + R"(], "decays_thousands": 18446744073709552})",
         "its \"decays_thousands\" 18446744073709552 is outside 1 to 1000000000"},
        {head + am241 + R"(], "geometry_um": 4294967297})",
         "its \"geometry_um\" 4294967297 is outside 0 to 1000000000"},
        {head + am241 + R"(], "energy_slider": 2.5})", "its \"energy_slider\" is no whole number"},
        {head + am241 + R"(], "dose_unit": 7})", "its \"dose_unit\" is no text"},
        {head + am241 + R"(], "crack": "yes"})", "its \"crack\" is neither true nor false"},
        {head + am241 + R"(], "method": "quadrature"})", "its \"method\" is neither"},
        {head + am241 + R"(], "method": "exact"})", "which the fitted model does not have"},
        {head + R"(7]})", "its entry 1 is no JSON object"},
        {head + R"({"nuclide": "Am-241", "value": "500", "unit": "MBq/g"}]})",
         "its entry 1 has no \"value\" number"},
        {head + R"({"nuclide": 241, "value": 500, "unit": "MBq/g"}]})",
         "its entry 1 has a \"nuclide\" that is no text"},
        {"", "holds no entries"},
    };
    for (const Case& c : cases) {
        const SessionRead read = read_session(c.text, WindowKind::planar);
        EXPECT_FALSE(read.session) << c.text;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.text << "\n -> " << read.error;
        for (const char* never : {"Please select", "press 'log'", "json.exception", "at()"})
            EXPECT_EQ(read.error.find(never), std::string::npos) << read.error;
    }
    // A session with a byte-order mark reads as without.
    EXPECT_TRUE(read_session("\xEF\xBB\xBF" + head + am241 + "]}", WindowKind::planar).session);
}

// A history takes what Log would refuse (Pu-241 feeds Am-241 but emits almost no alphas) and
// leaves an entry of mean energy out with a note, since it cannot decay.
TEST(Session, HistoriesTakeAnyNuclideAndLeaveMeanEnergiesOutWithANote) {
    const HistoryFileRead table = read_history_entries("Pu-241, 3.5e10, Bq/g\nAm-241,1,GBq/g\n");
    ASSERT_TRUE(table.error.empty()) << table.error;
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0].name, "Pu-241");
    EXPECT_EQ(table.entries[1].activity_Bq_per_g, 1e9);
    EXPECT_FALSE(table.session);

    const HistoryFileRead session = read_history_entries(
        R"({"kelvarin_session": 1, "entries": [{"energy_MeV": 5.2, "value": 1, "unit": "Bq/g"},)"
        R"( {"nuclide": "Cm-244", "value": 2, "unit": "MBq/g"}], "seed": "12"})");
    ASSERT_TRUE(session.error.empty()) << session.error;
    ASSERT_EQ(session.entries.size(), 1u);
    EXPECT_EQ(session.notes.size(), 1u);
    ASSERT_TRUE(session.session);
    EXPECT_EQ(session.session->seed, 12u);

    EXPECT_FALSE(read_history_entries("Pu-241,1,Bq/kg\n").error.empty());
    EXPECT_FALSE(read_history_entries("Pu-241,-1,Bq/g\n").error.empty());
}

}  // namespace
}  // namespace kelvarin
