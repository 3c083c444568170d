// The entries, setup and curves of a history as the desktop shows it.
#include "reports/history_view.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/decay_data.hpp"

namespace kelvarin {

LogHistoryEntries history_entries(const std::vector<Entry>& log) {
    LogHistoryEntries out;
    const auto nuclides = decay_nuclides();
    for (const Entry& e : log) {
        // An activity that cannot be read becomes 0 Bq/g; the entry is still kept.
        const double activity = activity_of(e.value, e.unit_text).value_or(0.0);
        // Mean-energy entries are dropped with a note and add no entry at all.
        if (e.isotope_text == kAvgEOption) {
            // Written as the program writes its numbers, never with the locale's comma.
            out.notes.push_back("The entry of mean energy " + fixed_number(e.E_MeV, 2) +
                                " MeV names no nuclide, so it cannot decay: the history leaves "
                                "it out.");
            continue;
        }
        const std::string name(trimmed(e.isotope_text));
        out.entries.push_back({name, activity});
        // A name not found in the decay data is still kept as an entry, only without any note.
        const auto n = find_nuclide(name);
        if (n && nuclides[*n].alpha_ratio < 1.0) {
            // An alpha_ratio of 0.3594 is shown as 35.94 %, with four significant digits.
            out.notes.push_back(name + " emits an alpha in " +
                                significant_number(100.0 * nuclides[*n].alpha_ratio, 4) +
                                " % of its decays: its logged activity is taken as its total "
                                "activity.");
        }
    }
    return out;
}

HistorySetup history_setup(const Study& study) {
    HistorySetup h;
    h.geometry = study.geometry;
    h.model = study.model;
    h.method = study.method;
    h.decays = study.decays;
    h.unit = study.unit;
    h.seed = study.seed;
    return h;
}

HistoryCurves history_curves(const DoseHistory& history, double t1_s, double t2_s,
                             std::size_t points) {
    // The ratio taken in the log, the division by points − 1 and the first sample all need points
    // ≥ 2 and 0 < t1_s < t2_s.
    assert(points >= 2 && 0 < t1_s && t1_s < t2_s && std::isfinite(t2_s));
    HistoryCurves c;
    const std::size_t m = history.emitters().size();
    c.Tot_by_emitter.assign(m, std::vector<double>(points, 0.0));
    // The log step between samples: t1 = 1, t2 = 100 and 3 points give a step of ln 100 / 2, so
    // the samples are 1, 10 and 100.
    const double step = std::log(t2_s / t1_s) / static_cast<double>(points - 1);
    for (std::size_t i = 0; i < points; ++i) {
        // The ends exactly as given, so that a curve ends where the range does.
        const double t = i == 0            ? t1_s
                         : i + 1 == points ? t2_s
                                           : t1_s * std::exp(step * static_cast<double>(i));
        const HistoryPoint p = history.at(t);
        c.t_s.push_back(t);
        c.total_alpha.push_back(p.total_alpha);
        c.Tot.push_back(p.Tot);
        // This relies on each point giving one share per emitter, in emitters() order.
        for (std::size_t e = 0; e < m; ++e) c.Tot_by_emitter[e][i] = p.Tot_by_emitter[e];
        // The first sample's dose is 0 by definition, without calling between().
        c.cumulative_Gy.push_back(i == 0 ? 0.0 : history.between(t1_s, t).Avg_Gy);
    }
    return c;
}

std::vector<std::size_t> main_emitters(const HistoryCurves& curves, std::size_t most,
                                       double share) {
    std::vector<std::pair<double, std::size_t>> peaks;
    for (std::size_t e = 0; e < curves.Tot_by_emitter.size(); ++e) {
        double peak = 0.0;
        for (std::size_t i = 0; i < curves.Tot.size(); ++i) {
            // Times whose total is not positive are skipped, so no division by zero occurs.
            if (curves.Tot[i] > 0)
                peak = std::max(peak, curves.Tot_by_emitter[e][i] / curves.Tot[i]);
        }
        // `peak > 0` leaves out emitters that never contribute, even when `share` is 0.
        if (peak >= share && peak > 0) peaks.emplace_back(peak, e);
    }
    // The largest peak share first; equal shares in emitter order.
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < peaks.size() && i < most; ++i) out.push_back(peaks[i].second);
    return out;
}

}  // namespace kelvarin
