// The file sets of reports and histories.
#include "reports/report_files.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>

#include "reports/history_text.hpp"

namespace kelvarin {
namespace {

/// The files of one profile: (distance, value) under `name`, and (distance, standard error)
/// under `name` with "_stderr", the error 0 where none was computed.
void add_profile(std::vector<SetFile>& files, const std::string& name,
                 const std::function<double(std::size_t)>& distance,
                 const std::vector<double>& values, const std::vector<double>& errors) {
    files.push_back({name + ".csv", values.size(), [&values, distance](std::size_t i) {
                         return std::array<double, 2>{distance(i), values[i]};
                     }});
    files.push_back(
        {name + "_stderr.csv", values.size(), [&errors, distance](std::size_t i) {
             return std::array<double, 2>{distance(i), i < errors.size() ? errors[i] : 0.0};
         }});
}

/// The profile files first, then the files of their standard errors, as they always came.
std::vector<SetFile> profiles_then_errors(std::vector<SetFile> files) {
    std::stable_partition(files.begin(), files.end(),
                          [](const SetFile& f) { return !f.name.ends_with("_stderr.csv"); });
    return files;
}

}  // namespace

std::vector<SetFile> report_files(const PlanarReport& report) {
    std::vector<SetFile> files;
    add_profile(files, report.strin, slot_distance, shown_profile(report), shown_errors(report));
    return files;
}

std::vector<SetFile> report_files(const SphericalReport& report) {
    const auto x = [&report](std::size_t i) { return report.x[i]; };
    std::vector<SetFile> files;
    add_profile(files, report.A_dE_dx, x, report.Avg_dE_dx, report.Avg_dE_dx_err);
    add_profile(files, report.par, x, report.f_x_particle, report.f_x_particle_err);
    add_profile(files, report.fixv, x, report.Fixed_volume, report.Fixed_volume_err);
    return profiles_then_errors(std::move(files));
}

std::vector<SetFile> history_files(const DoseHistory& history, const std::vector<double>& times_s,
                                   const std::vector<HistoryProfile>& profiles) {
    const HistorySetup& setup = history.setup();
    const std::vector<double>& x = history.distances();
    std::vector<SetFile> files = {
        {history_table_name(setup) + ".csv", 0, {}, history_csv(history, times_s)}};
    std::vector<SetFile> errors;
    std::set<std::string> names;
    for (std::size_t k = 0; k < times_s.size(); ++k) {
        // Six digits tell the times of a list apart; two that they do not keep every digit.
        std::string name = history_profile_name(setup, times_s[k]);
        if (!names.insert(name).second) name = history_profile_name(setup, times_s[k], true);
        const HistoryProfile* profile = &profiles[k];
        files.push_back({name + ".csv", x.size(), [&x, profile](std::size_t i) {
                             return std::array<double, 2>{x[i], profile->value(i)};
                         }});
        errors.push_back({name + "_stderr.csv", x.size(), [&x, profile](std::size_t i) {
                              return std::array<double, 2>{x[i], profile->error(i)};
                          }});
    }
    for (SetFile& f : errors) files.push_back(std::move(f));
    return files;
}

}  // namespace kelvarin
