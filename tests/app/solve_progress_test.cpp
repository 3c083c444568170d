// A running Solve: the order of its runs, one bar across them, and the worker under its dialog.
#include "app/widgets/solve_progress.hpp"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/app_fixture.hpp"
#include "app/progress_driver.hpp"
#include "app/reports/spherical_report_window.hpp"

namespace kelvarin {
namespace {

using namespace std::chrono_literals;

TEST(SolveRuns, FollowTheOrderOfTheReportComputations) {
    const std::vector<SolveRun> planar = {{"Planar model", 1, 2}, {"Planar model", 2, 2}};
    EXPECT_EQ(planar_solve_runs(2, false), planar);
    EXPECT_EQ(planar_solve_runs(2, true), (std::vector<SolveRun>{{"Planar model", 1, 2},
                                                                 {"Planar model", 2, 2},
                                                                 {"Crack model", 1, 2},
                                                                 {"Crack model", 2, 2},
                                                                 {"Planar model", 1, 2},
                                                                 {"Planar model", 2, 2}}));
    EXPECT_EQ(spherical_solve_runs(2), (std::vector<SolveRun>{{"Spherical model", 1, 2},
                                                              {"Spherical model", 2, 2},
                                                              {"Planar model", 1, 2},
                                                              {"Planar model", 2, 2}}));
    EXPECT_EQ(progress_label({"Spherical model", 3, 12}), "Spherical model: entry 3 of 12");
}

TEST(SolveProgress, OneBarAcrossEveryRunNeverMovingBack) {
    // A crack Solve of two entries: six runs, the planar ones for an entry twice.
    SolveProgress progress(planar_solve_runs(2, true));
    EXPECT_EQ(progress.snapshot().label, "Planar model: entry 1 of 2");
    EXPECT_EQ(progress.snapshot().overall, 0.0);

    struct Step {
        const char* model;
        int entry;
        double fraction;
        const char* label;
        double overall;
    };
    const Step steps[] = {
        {"Planar model", 1, 0.5, "Planar model: entry 1 of 2", 0.5 / 6},
        {"Planar model", 2, 1.0, "Planar model: entry 2 of 2", 2.0 / 6},
        {"Crack model", 1, 0.25, "Crack model: entry 1 of 2", 2.25 / 6},
        // The second planar pass comes after the crack runs, not back at the first run.
        {"Planar model", 1, 0.5, "Planar model: entry 1 of 2", 4.5 / 6},
        // A report of a run already behind is ignored, and so is one of no run at all.
        {"Crack model", 2, 0.9, "Planar model: entry 1 of 2", 4.5 / 6},
        {"Spherical model", 1, 0.9, "Planar model: entry 1 of 2", 4.5 / 6},
        {"Planar model", 2, 1.0, "Planar model: entry 2 of 2", 1.0},
    };
    for (const Step& s : steps) {
        progress.report(s.model, s.entry, 2, s.fraction);
        EXPECT_EQ(progress.snapshot().label, s.label) << s.model << ' ' << s.entry;
        EXPECT_DOUBLE_EQ(progress.snapshot().overall, s.overall) << s.model << ' ' << s.entry;
    }
}

/// run_solve with jobs that stand in for the models: they report progress and watch the cancel
/// flag the way the models do, but their length is up to the test.
class RunSolveTest : public ::testing::Test {
  protected:
    RunSolveTest() {
        window.resize(200, 100);
        window.show();
    }

    /// A job that runs run 1 of 2 halfway, then run 2 until cancelled or `limit` has passed.
    std::function<void(const ReportRunOptions&)> endless_job(std::chrono::milliseconds limit) {
        return [this, limit](const ReportRunOptions& options) {
            options.progress("Spherical model", 1, 1, 1.0);
            const auto start = std::chrono::steady_clock::now();
            while (!options.cancel->load() && std::chrono::steady_clock::now() - start < limit) {
                options.progress("Planar model", 1, 1, 0.5);
                std::this_thread::sleep_for(1ms);
            }
            job_ended = true;
        };
    }

    QWidget window;
    SolveProgress progress{spherical_solve_runs(1)};
    std::atomic<bool> job_ended{false};
};

TEST_F(RunSolveTest, AShortJobEndsWithoutADialog) {
    ProgressDriver driver;
    bool ran_on_worker = false;
    const auto caller = std::this_thread::get_id();
    EXPECT_TRUE(run_solve(&window, progress, [&](const ReportRunOptions& options) {
        ran_on_worker = std::this_thread::get_id() != caller;
        EXPECT_NE(options.cancel, nullptr);
        EXPECT_TRUE(options.progress);
    }));
    EXPECT_TRUE(ran_on_worker);
    EXPECT_TRUE(driver.looks().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(RunSolveTest, CancelInTheDialogStopsTheJobAndJoinsIt) {
    ProgressDriver driver([](ProgressDriver& d, SolveProgressDialog& dialog) {
        // Cancel once the dialog shows the second run.
        if (dialog.label()->text() == "Planar model: entry 1 of 1") d.click_cancel(dialog);
    });
    EXPECT_FALSE(run_solve(&window, progress, endless_job(20s)));
    EXPECT_TRUE(job_ended);
    ASSERT_GE(driver.ms_since_cancel(), 0);
    EXPECT_LT(driver.ms_since_cancel(), 1000);
    ASSERT_FALSE(driver.looks().empty());
    EXPECT_EQ(driver.looks().back().bar, SolveProgressDialog::kBarSteps * 3 / 4);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window.findChildren<SolveProgressDialog*>().isEmpty());
}

TEST_F(RunSolveTest, EscapeAndClosingTheDialogAskForCancellationButKeepItUp) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close");
        job_ended = false;
        bool asked = false;
        ProgressDriver driver([&](ProgressDriver&, SolveProgressDialog& dialog) {
            if (asked) {
                // Still up while the job winds down, so input stays blocked.
                EXPECT_TRUE(dialog.isVisible());
                return;
            }
            asked = true;
            QObject::connect(&dialog, &SolveProgressDialog::cancel_requested, [&] {
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_FALSE(dialog.cancel_button()->isEnabled());
            });
            if (escape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.close();
            }
        });
        EXPECT_FALSE(run_solve(&window, progress, endless_job(20s)));
        EXPECT_TRUE(asked);
        EXPECT_TRUE(job_ended);
    }
}

TEST_F(RunSolveTest, ClosingTheReportWindowCancels) {
    ProgressDriver driver([this](ProgressDriver&, SolveProgressDialog&) { window.close(); });
    EXPECT_FALSE(run_solve(&window, progress, endless_job(20s)));
    EXPECT_TRUE(job_ended);
    EXPECT_FALSE(driver.looks().empty());
}

TEST_F(RunSolveTest, AJobThatRunsToItsEndUnderTheDialogSucceeds) {
    QString title;
    ProgressDriver driver(
        [&](ProgressDriver&, SolveProgressDialog& dialog) { title = dialog.windowTitle(); });
    EXPECT_TRUE(run_solve(&window, progress, endless_job(600ms)));
    EXPECT_TRUE(job_ended);
    EXPECT_FALSE(driver.looks().empty());
    EXPECT_EQ(title, QString::fromUtf8("Kelvarin – solving"));
}

TEST_F(RunSolveTest, WhatTheJobThrowsComesBackAfterTheJoin) {
    EXPECT_THROW(run_solve(&window, progress,
                           [](const ReportRunOptions&) { throw std::runtime_error("job"); }),
                 std::runtime_error);
}

class SolveWhileClosingTest : public AppFixture {};

TEST_F(SolveWhileClosingTest, ClosingTheStartWindowDuringARunCancelsIt) {
    start->show();
    SphericalInputWindow* input = start->spherical_window();
    // The largest job the desktop allows: 100 entries at 10 MeV, 100 000 decays each, around a
    // 10 000 μm sphere.
    choose_entry(input, " Avg E ", "MBqg\u207b\u00b9", 500);
    input->energy_slider()->set_value(1000);
    for (int i = 0; i < 100; ++i) input->log_button()->click();
    ASSERT_EQ(input->entries().inventory().Iso_num, 100);
    input->geometry_slider()->set_value(10);
    ASSERT_TRUE(input->radius_menu()->choose("10,000\u03bcm"));
    input->decay_slider()->set_value(100);
    const QPointer<SphericalInputWindow> alive(input);

    ProgressDriver driver([this](ProgressDriver&, SolveProgressDialog&) { start->close(); });
    std::ostringstream trace;
    auto* old = std::cout.rdbuf(trace.rdbuf());
    input->solve_button()->click();
    std::cout.rdbuf(old);
    flush_deletions();

    // The run stopped without a report, and the input window went with the start window.
    EXPECT_FALSE(driver.looks().empty());
    EXPECT_TRUE(start->findChildren<SphericalReportWindow*>().isEmpty());
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
}  // namespace kelvarin
