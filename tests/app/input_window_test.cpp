// What both input windows do for everyday work: typed activities, decays and seeds used by Log
// and Solve (bad text refused), Remove last and Clear, sessions saved and reopened, imported
// tables, and a seed that repeats a report.
#include "app/input_window.hpp"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

#include "app/reports/planar_report_window.hpp"
#include "app/reports/spherical_report_window.hpp"
#include "app/widgets/place_layout.hpp"
#include "app/widgets/plot_view.hpp"
#include "app/widgets/screen_fit.hpp"
#include "app/finish_solves.hpp"
#include "app_fixture.hpp"
#include "comma_locale.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/typed_values.hpp"
#include "reports/report_run.hpp"

namespace kelvarin {
namespace {

constexpr const char* kMBq = "MBqg\u207b\u00b9";
constexpr const char* kGBq = "GBqg\u207b\u00b9";

/// Replaces the text of `field` by `text`, typed key by key as a user types it.
void type_into(TypedField* field, const char* text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

/// The values of the first line of a plot.
std::vector<double> line_values(PlotView* plot) {
    std::vector<double> values;
    for (const QCPGraphData& point : *plot->canvas()->graph(0)->data())
        values.push_back(point.value);
    return values;
}

/// The text of the label named `name` in `window`, or "(none)".
QString label_text(const QWidget* window, const char* name) {
    const auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("(none)");
}

class InputWindowTest : public AppFixture {
  protected:
    /// The report windows opened so far, oldest first, as a common base.
    std::vector<QWidget*> reports() const {
        std::vector<QWidget*> out;
        for (QWidget* w : start->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<PlanarReportWindow*>(w) || qobject_cast<SphericalReportWindow*>(w))
                out.push_back(w);
        }
        return out;
    }

    /// The profile a report window plots: the planar one, or the spherical dose rate per
    /// particle.
    static std::vector<double> profile_of(QWidget* report) {
        if (auto* planar = qobject_cast<PlanarReportWindow*>(report))
            return line_values(planar->plot());
        return line_values(qobject_cast<SphericalReportWindow*>(report)->plots()[1]);
    }

    /// A new input window of `kind`.
    InputWindow* open(WindowKind kind) {
        if (kind == WindowKind::planar) return start->linear_window();
        return start->spherical_window();
    }

    /// Writes `text` to `name` in the test's folder and returns its path.
    std::string file_with(const char* name, const std::string& text) {
        const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    QTemporaryDir dir;
};

// The new parts take free room only: none of them covers another control, or a slider's value
// band and groove. (A slider's tick labels are painted under the groove; the screenshots are
// where they were looked at.)
TEST_F(InputWindowTest, TheTypedFieldsAndButtonsOverlapNoOtherControl) {
    for (const WindowKind kind : {WindowKind::planar, WindowKind::spherical}) {
        InputWindow* w = open(kind);
        const auto window_rect = [w](QWidget* child) {
            if (auto* slider = dynamic_cast<LabelledSlider*>(child)) {
                const QRect groove = slider->slider()->geometry();
                return QRect(child->mapTo(w, QPoint(0, 0)),
                             QSize(child->width(), groove.bottom() + 1));
            }
            return QRect(child->mapTo(w, QPoint(0, 0)), child->size());
        };
        // The placed controls: what a placement layout holds, frames and empty labels (the
        // pictures, empty in tests) left out; and the log text area, packed into its own frame.
        std::vector<QWidget*> controls{w->log_area()};
        for (QWidget* child : w->findChildren<QWidget*>()) {
            const QWidget* parent = child->parentWidget();
            if (parent == nullptr || dynamic_cast<PlaceLayout*>(parent->layout()) == nullptr ||
                child->isWindow())
                continue;
            if (qobject_cast<QFrame*>(child) && !qobject_cast<QLabel*>(child) &&
                !qobject_cast<QPlainTextEdit*>(child))
                continue;
            if (auto* label = qobject_cast<QLabel*>(child); label && label->text().isEmpty())
                continue;
            if (dynamic_cast<ScaledPicture*>(child) != nullptr) continue;  // the background
            controls.push_back(child);
        }
        std::vector<QWidget*> added = {
            w->activity_field(), w->decay_field(),        w->energy_field(), w->geometry_field(),
            w->seed_field(),     w->remove_last_button(), w->clear_button(), w->entries_button()};
        for (QLabel* label : w->findChildren<QLabel*>()) {
            if (label->text() == kActivityFieldCaption || label->text() == kSeedFieldCaption)
                added.push_back(label);
        }
        ASSERT_EQ(added.size(), 10u);
        for (QWidget* part : added) {
            for (QWidget* other : controls) {
                if (other == part) continue;
                EXPECT_FALSE(window_rect(part).intersects(window_rect(other)))
                    << part->metaObject()->className() << " " << part->objectName().toStdString()
                    << " at " << window_rect(part).x() << "," << window_rect(part).y() << " over "
                    << other->metaObject()->className() << " at " << window_rect(other).x() << ","
                    << window_rect(other).y();
            }
        }
    }
}

// Typed activities beyond the slider's whole numbers are what Log stores, read with a decimal
// point in a comma locale too; typed decays beyond the slider are what Solve runs.
TEST_F(InputWindowTest, TypedActivitiesAndDecaysAreWhatLogAndSolveUse) {
    testing::CommaLocale comma;  // the program may run under one; the reading must not change
    auto* w = start->linear_window();
    EXPECT_EQ(w->activity_field()->text(), "500");
    ASSERT_TRUE(w->isotope_menu()->choose(" Am-241  "));
    ASSERT_TRUE(w->unit_menu()->choose(kGBq));
    type_into(w->activity_field(), "2.5");
    EXPECT_EQ(w->activity_slider()->value(), 3);  // the nearest whole number it has
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    ASSERT_TRUE(w->unit_menu()->choose(kMBq));
    type_into(w->activity_field(), "1.5e3");
    EXPECT_EQ(w->activity_slider()->value(), 1000);  // beyond its range: at its end
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    w->activity_slider()->set_value(20);  // the slider writes the field
    EXPECT_EQ(w->activity_field()->text(), "20");
    QTest::mouseClick(w->log_button(), Qt::LeftButton);

    EXPECT_TRUE(dialogs.calls.empty()) << dialogs.error_messages().at(0);
    const Inventory& inventory = w->entries().inventory();
    ASSERT_EQ(inventory.Iso_num, 3);
    EXPECT_EQ(inventory.activity_collector[0], 2.5e9);
    EXPECT_EQ(inventory.activity_collector[1], 1.5e9);
    EXPECT_EQ(inventory.activity_collector[2], 2e7);
    EXPECT_TRUE(w->log_area()->toPlainText().contains("=   2.5 GBq"));
    EXPECT_TRUE(w->log_area()->toPlainText().contains("=   1500 MBq"));

    type_into(w->decay_field(), "150");
    EXPECT_EQ(w->decay_slider()->value(), 100);
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_TRUE(label_text(reports()[0], "decays").contains("simulated = 150000\n"))
        << label_text(reports()[0], "decays").toStdString();
}

// The energy of an entry given by it, the crack width and the radius can be typed as activity
// and decays can: each field moves its slider and follows it, and Log and Solve use what it
// shows; text the slider cannot stand on is shown in error and refused.
TEST_F(InputWindowTest, TypedEnergyWidthAndRadiusMoveTheirSlidersAndAreWhatLogAndSolveUse) {
    testing::CommaLocale comma;  // read the same under a comma locale
    for (const WindowKind kind : {WindowKind::planar, WindowKind::spherical}) {
        SCOPED_TRACE(kind == WindowKind::planar ? "planar" : "spherical");
        dialogs.calls.clear();
        auto* w = open(kind);
        w->energy_slider()->set_value(250);
        EXPECT_EQ(w->energy_field()->text(), "2.5");
        type_into(w->energy_field(), "5.48");
        EXPECT_EQ(w->energy_slider()->value(), 548);
        choose_entry(w, " Avg E ", kMBq, 500);
        QTest::mouseClick(w->log_button(), Qt::LeftButton);
        ASSERT_EQ(w->entries().inventory().Iso_num, 1);
        EXPECT_EQ(w->entries().inventory().data_collector[0], 5.48);

        w->geometry_slider()->set_value(7);
        EXPECT_EQ(w->geometry_field()->text(), "7");
        type_into(w->geometry_field(), "12");
        EXPECT_EQ(w->geometry_slider()->value(), 12);
        EXPECT_EQ(w->geometry_value(), 12);
        if (auto* planar = dynamic_cast<PlanarInputWindow*>(w))
            planar->crack_box()->setChecked(true);
        w->solve_button()->click();
        ASSERT_TRUE(testing::finish_solves());
        ASSERT_TRUE(dialogs.error_messages().empty()) << dialogs.error_messages().at(0);
        ASSERT_EQ(reports().size(), 1u);
        const QString shown = kind == WindowKind::planar ? label_text(reports()[0], "crack_width")
                                                         : label_text(reports()[0], "radius");
        EXPECT_TRUE(shown.contains(QStringLiteral("12"))) << shown.toStdString();
        reports()[0]->close();
        flush_deletions();

        type_into(w->energy_field(), "5.485");
        EXPECT_TRUE(w->energy_field()->in_error());
        EXPECT_EQ(w->energy_slider()->value(), 548);
        QTest::mouseClick(w->log_button(), Qt::LeftButton);
        EXPECT_EQ(dialogs.error_messages(), std::vector{energy_text_message(1000)});
        EXPECT_EQ(w->entries().inventory().Iso_num, 1);

        dialogs.calls.clear();
        type_into(w->geometry_field(), "12.5");
        EXPECT_TRUE(w->geometry_field()->in_error());
        EXPECT_EQ(w->geometry_slider()->value(), 12);
        w->solve_button()->click();
        ASSERT_TRUE(testing::finish_solves());
        ASSERT_EQ(dialogs.error_messages().size(), 1u);
        EXPECT_NE(dialogs.error_messages()[0].find(kind == WindowKind::planar ? "Crack width > 0"
                                                                              : "Radius > 0"),
                  std::string::npos)
            << dialogs.error_messages()[0];
        EXPECT_TRUE(reports().empty());
    }
}

// Bad text shows its field in error and is never used: Log and Solve refuse it with a clear box
// and change nothing.
TEST_F(InputWindowTest, BadTypedTextIsShownInErrorAndRefusedByLogAndSolve) {
    for (const WindowKind kind : {WindowKind::planar, WindowKind::spherical}) {
        auto* w = open(kind);
        choose_entry(w, " Am-241  ", kMBq, 500);
        QTest::mouseClick(w->log_button(), Qt::LeftButton);
        const QString log_text = w->log_area()->toPlainText();

        for (const char* bad : {"2,5", "abc", "", "1e999"}) {
            dialogs.calls.clear();
            type_into(w->activity_field(), bad);
            EXPECT_TRUE(w->activity_field()->in_error()) << bad;
            EXPECT_TRUE(w->activity_field()->toolTip().startsWith("Not accepted")) << bad;
            QTest::mouseClick(w->log_button(), Qt::LeftButton);
            EXPECT_EQ(dialogs.error_messages(), std::vector{activity_text_message(bad)});
            EXPECT_EQ(dialogs.calls.at(0).title, kInvalidInputTitle);
        }
        EXPECT_EQ(w->entries().inventory().Iso_num, 1);
        EXPECT_EQ(w->log_area()->toPlainText(), log_text);  // no line for text that is no number

        for (const char* bad : {"0", "1.5", "1000000001", "1e3"}) {
            dialogs.calls.clear();
            type_into(w->decay_field(), bad);
            EXPECT_TRUE(w->decay_field()->in_error()) << bad;
            w->solve_button()->click();
            ASSERT_TRUE(testing::finish_solves());
            EXPECT_EQ(dialogs.error_messages(), std::vector<std::string>{kDecaysMessage}) << bad;
        }
        type_into(w->decay_field(), "1");
        for (const char* bad : {"-1", "18446744073709551616", "4.2"}) {
            dialogs.calls.clear();
            type_into(w->seed_field(), bad);
            EXPECT_TRUE(w->seed_field()->in_error()) << bad;
            w->solve_button()->click();
            ASSERT_TRUE(testing::finish_solves());
            EXPECT_EQ(dialogs.error_messages(), std::vector<std::string>{kSeedMessage}) << bad;
        }
        EXPECT_TRUE(reports().empty());
    }
}

// The log text is the entries: it takes no typing, and Remove last and Clear take entries away
// with their lines and their slots.
TEST_F(InputWindowTest, RemoveLastAndClearTakeEntriesAwayFromTheReadOnlyLog) {
    auto* w = start->spherical_window();
    EXPECT_FALSE(w->remove_last_button()->isEnabled());
    EXPECT_FALSE(w->clear_button()->isEnabled());
    QTest::keyClicks(w->log_area(), "Am-241 500 MBq");
    EXPECT_TRUE(w->log_area()->toPlainText().isEmpty());

    for (const char* isotope : {" Am-241  ", " U-238  ", " Pu-239  "}) {
        choose_entry(w, isotope, kMBq, 40);
        QTest::mouseClick(w->log_button(), Qt::LeftButton);
    }
    ASSERT_EQ(w->entries().inventory().Iso_num, 3);
    EXPECT_TRUE(w->remove_last_button()->isEnabled());
    const std::string first_two = w->entries().entries()[0].line + w->entries().entries()[1].line;

    QTest::mouseClick(w->remove_last_button(), Qt::LeftButton);
    EXPECT_EQ(w->entries().inventory().Iso_num, 2);
    EXPECT_EQ(w->entries().inventory().activity_collector[2], 0.0);
    EXPECT_EQ(w->log_area()->toPlainText().toStdString(), first_two);

    QTest::mouseClick(w->clear_button(), Qt::LeftButton);
    EXPECT_EQ(w->entries().inventory().Iso_num, 0);
    EXPECT_EQ(w->entries().inventory().activity_collector, Inventory{}.activity_collector);
    EXPECT_TRUE(w->log_area()->toPlainText().isEmpty());
    EXPECT_FALSE(w->remove_last_button()->isEnabled());
    EXPECT_FALSE(w->clear_button()->isEnabled());
    EXPECT_TRUE(dialogs.calls.empty());

    // Logging after a removal numbers the entry after those that remain.
    choose_entry(w, " Am-241  ", kMBq, 40);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    EXPECT_EQ(w->log_area()->toPlainText().toStdString(),
              log_line(WindowKind::spherical, " Am-241  ", 1, 0.0, 40, kMBq));
}

// A session saved from one window and opened in a new one gives the same entries and settings,
// and with its seed the same report.
TEST_F(InputWindowTest, ASessionSavedAndReopenedGivesTheSameInventoryAndReport) {
    ASSERT_TRUE(dir.isValid());
    for (const WindowKind kind : {WindowKind::planar, WindowKind::spherical}) {
        SCOPED_TRACE(kind == WindowKind::planar ? "planar" : "spherical");
        dialogs.calls.clear();
        auto* first = open(kind);
        choose_entry(first, " Am-241  ", kMBq, 500);
        QTest::mouseClick(first->log_button(), Qt::LeftButton);
        first->energy_slider()->set_value(420);
        choose_entry(first, " Avg E ", kGBq, 1);
        type_into(first->activity_field(), "2.5");
        QTest::mouseClick(first->log_button(), Qt::LeftButton);
        first->energy_slider()->set_value(77);  // after the entry: a setting of its own
        first->geometry_slider()->set_value(30);
        ASSERT_TRUE(first->dose_unit_menu()->choose("Gy/h"));
        ASSERT_TRUE(first->model_menu()->choose("Reference data (ICRU 49), Monte Carlo"));
        type_into(first->decay_field(), "2");
        type_into(first->seed_field(), "12345678901234567890");
        if (auto* planar = dynamic_cast<PlanarInputWindow*>(first)) {
            planar->crack_box()->setChecked(true);
        } else {
            ASSERT_TRUE(
                static_cast<SphericalInputWindow*>(first)->radius_menu()->choose("R < 50μm"));
        }

        const std::string path = dir.filePath(QStringLiteral("session.json")).toStdString();
        dialogs.save_answers.push_back(path);
        first->save_entries_action()->trigger();
        first->solve_button()->click();
        ASSERT_TRUE(testing::finish_solves());

        auto* second = open(kind);
        dialogs.open_answers.push_back(path);
        second->open_entries_action()->trigger();
        ASSERT_TRUE(dialogs.error_messages().empty()) << dialogs.error_messages().at(0);
        EXPECT_EQ(dialogs.save_filters(), std::vector<std::string>{kSessionFilter});
        // The file was taken: the next dialog starts in its folder.
        EXPECT_EQ(dialogs.opened_paths, std::vector{path});
        dialogs.opened_paths.clear();

        const Inventory& a = first->entries().inventory();
        const Inventory& b = second->entries().inventory();
        EXPECT_EQ(b.Iso_num, 2);
        EXPECT_EQ(b.data_collector, a.data_collector);
        EXPECT_EQ(b.activity_collector, a.activity_collector);
        EXPECT_EQ(second->log_area()->toPlainText(), first->log_area()->toPlainText());
        EXPECT_EQ(second->energy_slider()->value(), 77);
        EXPECT_EQ(second->geometry_value(), 30);
        EXPECT_EQ(second->dose_unit_text(), "Gy/h");
        EXPECT_EQ(second->model_text(), "Reference data (ICRU 49), Monte Carlo");
        EXPECT_EQ(second->decay_value(), 2);
        EXPECT_EQ(second->decay_slider()->value(), 2);
        EXPECT_EQ(second->seed_field()->text(), "12345678901234567890");
        EXPECT_EQ(second->crack_value(), first->crack_value());
        EXPECT_EQ(second->radius_text(), first->radius_text());

        second->solve_button()->click();
        ASSERT_TRUE(testing::finish_solves());
        const std::vector<QWidget*> opened = reports();
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(label_text(opened[1], "seed"), "Seed = 12345678901234567890");
        EXPECT_EQ(label_text(opened[1], "seed"), label_text(opened[0], "seed"));
        const std::vector<double> profile = profile_of(opened[0]);
        EXPECT_GT(profile.size(), 10u);
        EXPECT_EQ(profile_of(opened[1]), profile);
        for (QWidget* report : opened) report->close();
        flush_deletions();
    }
}

// A file that cannot be read, is no session, holds an entry Log would refuse, or settings the
// window cannot take is refused with one clear box, and the window keeps all it had.
TEST_F(InputWindowTest, ABrokenSessionFileIsRefusedWithOneBoxAndChangesNothing) {
    const std::string good_entry = R"({"nuclide": "Am-241", "value": 500, "unit": "MBq/g"})";
    const auto session = [&](const std::string& fields, const std::string& entries) {
        return R"({"kelvarin_session": 1, "entries": [)" + entries + "]" + fields + "}";
    };
    struct Case {
        const char* name;
        std::string text;  // the file's text; a case without one names no file
        const char* says;
    };
    const Case cases[] = {
        {"refused_entry.json",
         session("", good_entry + R"(, {"nuclide": "Am-241", "value": -2, "unit": "MBq/g"})"),
         "Entry 2 of the file (Am-241 -2 MBq/g) is refused: activity -2 MBq/g is not above 0"},
        {"energy.json", session(R"(, "energy_slider": 2000)", good_entry),
         "\"energy_slider\" 2000 is outside 0 to 1000"},
        {"width.json", session(R"(, "geometry_um": 101)", good_entry),
         "\"geometry_um\" 101 is outside 0 to 100"},
        {"decays.json", session(R"(, "decays_thousands": 0)", good_entry),
         "\"decays_thousands\" 0 is outside 1 to 1000000000"},
        {"spherical.json", session(R"(, "window": "spherical")", good_entry),
         "a spherical input window"},
        {"table.csv", "Am-241,500,MBq/g\nAm-241,500\n", "Line 2 of the table"},
        {"garbage.json", "{\"kelvarin_session\": 1, \"entries\": [", "no valid JSON"},
        {"missing.json", "", "No such file"},
    };
    auto* w = start->linear_window();
    choose_entry(w, " U-238  ", kMBq, 40);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    w->energy_slider()->set_value(250);
    type_into(w->decay_field(), "3");
    type_into(w->seed_field(), "9");
    const QString log_text = w->log_area()->toPlainText();
    const std::vector<LoggedEntry> entries = w->entries().entries();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        std::string path = dir.filePath(QString::fromLatin1(c.name)).toStdString();
        if (!c.text.empty()) path = file_with(c.name, c.text);
        dialogs.open_answers.push_back(path);
        w->open_entries_action()->trigger();

        ASSERT_EQ(dialogs.error_messages().size(), 1u);
        const RecordingDialogs::Call& box = dialogs.calls.back();
        EXPECT_EQ(box.title, kOpenFailedTitle);
        EXPECT_NE(box.message.find(path), std::string::npos) << box.message;
        EXPECT_NE(box.message.find(c.says), std::string::npos) << box.message;
        ASSERT_EQ(w->entries().entries().size(), 1u);
        EXPECT_EQ(w->entries().inventory().Iso_num, 1);
        EXPECT_EQ(w->entries().entries()[0].line, entries[0].line);
        EXPECT_EQ(w->log_area()->toPlainText(), log_text);
        EXPECT_EQ(w->energy_slider()->value(), 250);
        EXPECT_EQ(w->geometry_slider()->value(), 1);
        EXPECT_EQ(w->decay_field()->text(), "3");
        EXPECT_EQ(w->seed_field()->text(), "9");
    }
    // No refused file moves the folder the next dialog starts in.
    EXPECT_TRUE(dialogs.opened_paths.empty());
}

// A table of nuclide,value,unit rows replaces the entries and leaves the window's settings; the
// open dialog offers sessions and tables alike.
TEST_F(InputWindowTest, ATableImportsItsEntriesAndKeepsTheWindowsSettings) {
    auto* w = start->spherical_window();
    choose_entry(w, " U-238  ", kMBq, 40);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    type_into(w->decay_field(), "7");
    ASSERT_TRUE(w->dose_unit_menu()->choose("Gy/h"));
    w->geometry_slider()->set_value(12);

    dialogs.open_answers.push_back(
        file_with("inventory.csv", "nuclide,value,unit\nAm-241,1.5e3,MBq/g\nPu-239,2.5,GBq/g\n"));
    w->open_entries_action()->trigger();

    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, RecordingDialogs::Call::Kind::open_file_name);
    EXPECT_NE(dialogs.calls[0].message.find("*.json *.csv"), std::string::npos);
    const Inventory& inventory = w->entries().inventory();
    ASSERT_EQ(inventory.Iso_num, 2);
    EXPECT_EQ(inventory.activity_collector[0], 1.5e9);
    EXPECT_EQ(inventory.activity_collector[1], 2.5e9);
    EXPECT_EQ(w->entries().entries()[1].isotope_text, " Pu-239  ");
    EXPECT_TRUE(w->log_area()->toPlainText().contains("=   1500 MBq"));
    EXPECT_EQ(w->decay_value(), 7);
    EXPECT_EQ(w->dose_unit_text(), "Gy/h");
    EXPECT_EQ(w->geometry_value(), 12);
    EXPECT_TRUE(w->remove_last_button()->isEnabled());
    // The menus show the last entry, as after its Log, so that Solve takes the table as it is.
    EXPECT_EQ(w->isotope_text(), " Pu-239  ");
    EXPECT_EQ(w->unit_text(), kGBq);
}

// Save entries refuses fields Solve would refuse, writes nothing when cancelled, and reports a
// file it cannot write.
TEST_F(InputWindowTest, SaveEntriesRefusesBadFieldsAndReportsAFileItCannotWrite) {
    auto* w = start->linear_window();
    type_into(w->seed_field(), "x");
    w->save_entries_action()->trigger();
    EXPECT_EQ(dialogs.error_messages(), std::vector<std::string>{kSeedMessage});
    type_into(w->seed_field(), "");

    dialogs.calls.clear();
    w->save_entries_action()->trigger();  // cancelled
    EXPECT_EQ(dialogs.offered_names(), std::vector<std::string>{"Planar_entries.json"});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    dialogs.calls.clear();
    const std::string unwritable =
        dir.filePath(QStringLiteral("no/such/folder.json")).toStdString();
    dialogs.save_answers.push_back(unwritable);
    w->save_entries_action()->trigger();
    ASSERT_EQ(dialogs.error_messages().size(), 1u);
    EXPECT_EQ(dialogs.calls.back().title, kSaveFailedTitle);
    EXPECT_NE(dialogs.calls.back().message.find(unwritable), std::string::npos);
}

// The same seed repeats a report draw for draw; an empty seed field draws a fresh one each time,
// below 2^53 as the command line draws them, so that a JSON reader that holds numbers as doubles
// reads it back exactly.
TEST_F(InputWindowTest, TheSeedFieldRepeatsAReportAndEachReportShowsItsSeed) {
    auto* w = start->linear_window();
    choose_entry(w, " Am-241  ", kMBq, 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    type_into(w->seed_field(), " 18446744073709551615 ");
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    type_into(w->seed_field(), "");
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());

    const std::vector<QWidget*> opened = reports();
    ASSERT_EQ(opened.size(), 4u);
    for (QWidget* report : {opened[0], opened[1]})
        EXPECT_EQ(label_text(report, "seed"), "Seed = 18446744073709551615");
    EXPECT_EQ(profile_of(opened[1]), profile_of(opened[0]));
    // Two seeds drawn from the system's entropy are equal with probability 2^-53.
    EXPECT_TRUE(label_text(opened[2], "seed").startsWith("Seed = "));
    EXPECT_NE(label_text(opened[2], "seed"), label_text(opened[3], "seed"));
    auto* sphere = start->spherical_window();
    choose_entry(sphere, " Am-241  ", kMBq, 500);
    QTest::mouseClick(sphere->log_button(), Qt::LeftButton);
    sphere->geometry_slider()->set_value(5);
    sphere->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    ASSERT_EQ(reports().size(), 5u);
    for (QWidget* report : {reports()[2], reports()[3], reports()[4]}) {
        const QString seed = label_text(report, "seed").mid(7);
        bool ok = false;
        EXPECT_LT(seed.toULongLong(&ok), std::uint64_t{1} << 53) << seed.toStdString();
        EXPECT_TRUE(ok) << seed.toStdString();
    }
    const auto* label = opened[0]->findChild<QLabel*>(QStringLiteral("seed"));
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
}

}  // namespace
}  // namespace kelvarin
