// A running Solve: the order of its runs, one bar across them, and the worker under its dialog.
#include "app/widgets/solve_progress.hpp"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/app_fixture.hpp"
#include "app/finish_solves.hpp"
#include "app/progress_driver.hpp"
#include "app/reports/spherical_report_window.hpp"
#include "recording_dialogs.hpp"

namespace kelvarin {
namespace {

using namespace std::chrono_literals;

TEST(RunLabels, FollowTheRunPlanOfEachGeometry) {
    Study study;
    study.entries.assign(2, Entry{" Am-241  ", 5.48, 500, "MBqg\u207b\u00b9"});
    EXPECT_EQ(run_labels(run_plan(study), 2),
              (std::vector<std::string>{"Planar model: entry 1 of 2", "Planar model: entry 2 of 2"}));
    study.geometry = CrackGeometry{3};
    EXPECT_EQ(run_labels(run_plan(study), 2),
              (std::vector<std::string>{"Planar model: entry 1 of 2", "Planar model: entry 2 of 2",
                                        "Crack model: entry 1 of 2", "Crack model: entry 2 of 2",
                                        "Planar model: entry 1 of 2",
                                        "Planar model: entry 2 of 2"}));
    study.geometry = SphereGeometry{12};
    study.entries.resize(1);
    EXPECT_EQ(run_labels(run_plan(study), 1),
              (std::vector<std::string>{"Spherical model: entry 1 of 1",
                                        "Planar model: entry 1 of 1"}));
}

TEST(SolveProgress, OneBarAcrossEveryRunNeverMovingBack) {
    // A crack Solve of two entries: six runs, the planar ones for an entry twice.
    SolveProgress progress({"Planar model: entry 1 of 2", "Planar model: entry 2 of 2",
                            "Crack model: entry 1 of 2", "Crack model: entry 2 of 2",
                            "Planar model: entry 1 of 2", "Planar model: entry 2 of 2"});
    EXPECT_EQ(progress.snapshot().label, "Planar model: entry 1 of 2");
    EXPECT_EQ(progress.snapshot().overall, 0.0);

    struct Step {
        std::size_t run;
        double fraction;
        const char* label;
        double overall;
    };
    const Step steps[] = {
        {0, 0.5, "Planar model: entry 1 of 2", 0.5 / 6},
        {1, 1.0, "Planar model: entry 2 of 2", 2.0 / 6},
        {2, 0.25, "Crack model: entry 1 of 2", 2.25 / 6},
        {4, 0.5, "Planar model: entry 1 of 2", 4.5 / 6},
        // A report of a run already behind is ignored, and so is one of no run at all.
        {3, 0.9, "Planar model: entry 1 of 2", 4.5 / 6},
        {6, 0.9, "Planar model: entry 1 of 2", 4.5 / 6},
        // A fraction that is no number moves nothing backwards.
        {4, std::nan(""), "Planar model: entry 1 of 2", 4.5 / 6},
        {5, 1.0, "Planar model: entry 2 of 2", 1.0},
    };
    for (const Step& s : steps) {
        progress.report(s.run, s.fraction);
        EXPECT_EQ(progress.snapshot().label, s.label) << s.run;
        EXPECT_DOUBLE_EQ(progress.snapshot().overall, s.overall) << s.run;
    }
}

/// start_solve with jobs that stand in for the models: they report progress and watch the cancel
/// flag the way the models do, but their length is up to the test.
class StartSolveTest : public ::testing::Test {
  protected:
    StartSolveTest() {
        window.resize(200, 100);
        window.show();
    }

    /// How a job ended: whether it ran to its end, and what it threw.
    struct Ended {
        bool ran = false;
        std::exception_ptr error;
    };

    /// Starts `job` for `window` and lets the event loop run until it has ended.
    std::optional<Ended> solve(std::function<void(const ReportRunOptions&)> job) {
        std::optional<Ended> ended;
        start_solve(&window, labels, std::move(job),
                    [&ended](bool ran, std::exception_ptr error) { ended = Ended{ran, error}; });
        EXPECT_EQ(running_solves(), 1);
        EXPECT_TRUE(testing::finish_solves());
        return ended;
    }

    /// A job that runs run 0 to its end, then run 1 halfway until cancelled or `limit` has passed.
    std::function<void(const ReportRunOptions&)> endless_job(std::chrono::milliseconds limit) {
        return [this, limit](const ReportRunOptions& options) {
            options.progress(0, 1.0);
            const auto start = std::chrono::steady_clock::now();
            while (!options.cancel->load() && std::chrono::steady_clock::now() - start < limit) {
                options.progress(1, 0.5);
                std::this_thread::sleep_for(1ms);
            }
            job_ended = true;
        };
    }

    QWidget window;
    std::vector<std::string> labels = {"Spherical model: entry 1 of 1",
                                       "Planar model: entry 1 of 1"};
    std::atomic<bool> job_ended{false};
};

TEST_F(StartSolveTest, AShortJobRunsOnAWorkerAndEndsWithoutADialog) {
    ProgressDriver driver;
    std::atomic<bool> ran_on_worker{false};
    const auto caller = std::this_thread::get_id();
    const auto ended = solve([&](const ReportRunOptions& options) {
        ran_on_worker = std::this_thread::get_id() != caller;
        EXPECT_NE(options.cancel, nullptr);
        EXPECT_TRUE(options.progress);
    });
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->ran);
    EXPECT_FALSE(ended->error);
    EXPECT_TRUE(ran_on_worker);
    EXPECT_TRUE(driver.looks().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// start_solve returns at once; while the job runs, windows take no input but repaint.
TEST_F(StartSolveTest, WhileAJobRunsNoWindowTakesInput) {
    QPushButton other(QStringLiteral("Other"));
    other.show();
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });
    std::optional<Ended> ended;
    start_solve(&window, labels, endless_job(300ms),
                [&ended](bool ran, std::exception_ptr error) { ended = Ended{ran, error}; });
    EXPECT_FALSE(ended);  // returned before the job ended
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(testing::finish_solves());
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->ran);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(StartSolveTest, CancelInTheDialogStopsTheJob) {
    ProgressDriver driver([](ProgressDriver& d, SolveProgressDialog& dialog) {
        // Cancel once the dialog shows the second run.
        if (dialog.label()->text() == "Planar model: entry 1 of 1") d.click_cancel(dialog);
    });
    const auto ended = solve(endless_job(20s));
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->ran);
    EXPECT_TRUE(job_ended);
    ASSERT_GE(driver.ms_since_cancel(), 0);
    EXPECT_LT(driver.ms_since_cancel(), 1000);
    ASSERT_FALSE(driver.looks().empty());
    EXPECT_EQ(driver.looks().back().bar, SolveProgressDialog::kBarSteps * 3 / 4);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window.findChildren<SolveProgressDialog*>().isEmpty());
}

TEST_F(StartSolveTest, EscapeAndClosingTheDialogAskForCancellationButKeepItUp) {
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
        const auto ended = solve(endless_job(20s));
        ASSERT_TRUE(ended);
        EXPECT_FALSE(ended->ran);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(job_ended);
    }
}

TEST_F(StartSolveTest, ClosingTheWindowItFillsCancels) {
    ProgressDriver driver([this](ProgressDriver&, SolveProgressDialog&) { window.close(); });
    const auto ended = solve(endless_job(20s));
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->ran);
    EXPECT_TRUE(job_ended);
    EXPECT_FALSE(driver.looks().empty());
}

// Deleting the window waits for the job, which stops within a few tracks; nothing is called back.
TEST_F(StartSolveTest, DeletingTheWindowItFillsStopsTheJobWithoutACallBack) {
    auto* owner = new QWidget;
    owner->show();
    bool called = false;
    start_solve(owner, labels, endless_job(20s), [&called](bool, std::exception_ptr) {
        called = true;
    });
    QTest::qWait(50);
    delete owner;
    EXPECT_TRUE(job_ended);
    EXPECT_EQ(running_solves(), 0);
    ASSERT_TRUE(testing::finish_solves());
    EXPECT_FALSE(called);
}

TEST_F(StartSolveTest, AJobThatRunsToItsEndUnderTheDialogSucceeds) {
    QString title;
    ProgressDriver driver(
        [&](ProgressDriver&, SolveProgressDialog& dialog) { title = dialog.windowTitle(); });
    const auto ended = solve(endless_job(600ms));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->ran);
    EXPECT_TRUE(job_ended);
    EXPECT_FALSE(driver.looks().empty());
    EXPECT_EQ(title, QString::fromUtf8("Kelvarin – solving"));
}

TEST_F(StartSolveTest, WhatTheJobThrowsComesBackAndIsReported) {
    const auto ended = solve([](const ReportRunOptions&) { throw std::runtime_error("job"); });
    ASSERT_TRUE(ended);
    ASSERT_TRUE(ended->error);
    EXPECT_THROW(std::rethrow_exception(ended->error), std::runtime_error);
    RecordingDialogs dialogs;
    report_failure(dialogs, ended->error);
    report_failure(dialogs, std::make_exception_ptr(std::bad_alloc()));
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].title, kSolveFailedTitle);
    EXPECT_EQ(dialogs.calls[0].message, "The run failed: job");
    EXPECT_NE(dialogs.calls[1].message.find("memory"), std::string::npos)
        << dialogs.calls[1].message;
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
    ASSERT_TRUE(testing::finish_solves());
    std::cout.rdbuf(old);
    flush_deletions();

    // The run stopped without a report, and the input window went with the start window.
    EXPECT_FALSE(driver.looks().empty());
    EXPECT_TRUE(start->findChildren<SphericalReportWindow*>().isEmpty());
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
}  // namespace kelvarin
