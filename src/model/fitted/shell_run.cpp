// The lane scheduler of the fitted spherical model's vector path.
#include "model/fitted/shell_run.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <iterator>

#include "model/fitted/repeated_sum.hpp"

namespace kelvarin::fitted {

// Lane count comes from the level; free_ gets one bit per lane, and 64 lanes is handled apart
// because shifting 1 by 64 is undefined.
ShellRun::ShellRun(ChunkTally& acc, double R, simd::Level level)
    : acc_(acc), R_(R), weighted_(R <= kWeightedUpTo), level_(level) {
    lanes_.lanes = simd::shell_lane_count(level_);
    assert(acc.tx.size() == kLayers + kSteps);
    static_assert(simd::ShellLanes::kMax <= 64);
    free_ = lanes_.lanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lanes_.lanes) - 1;
    std::fill(std::begin(bucket_), std::end(bucket_), kNoLane);
}

// refill runs first, so lanes freed by the last block take new walks before this block steps.
void ShellRun::block() {
    refill();
    if (draining_) narrow();
    // Each lane's shell index as the block begins, copied before shell_steps runs; shell_deposits
    // adds the block's values from there.
    int first_shell[simd::ShellLanes::kMax];
    for (int l = 0; l < lanes_.lanes; ++l) first_shell[l] = static_cast<int>(lanes_.i[l]);
    simd::shell_steps(lanes_, frames_, level_);
    // Bragg(water_range − s) × piece × 10, then × r_pos where deposits are weighted.
    simd::shell_deposits(frames_, lanes_.lanes, weighted_ ? lanes_weight_ : nullptr, first_shell,
                         acc_.tx.data(), level_);
    ++blocks_;
}

// Once draining, narrow may shrink the lanes; blocks run until nothing is queued and no lane is
// busy.
void ShellRun::finish() {
    draining_ = true;
    while (!pending_.empty() || busy_ > 0) block();
}

// Lanes are filed under the block index after their last step, masked by kBuckets, a power of two.
void ShellRun::refill() {
    // Lanes whose walks end with the last block were filed under this block.
    int& ended = bucket_[blocks_ & (kBuckets - 1)];
    for (int l = ended; l != kNoLane; l = next_in_bucket_[l]) {
        assert(!(lanes_.i[l] < lanes_.count[l]));
        Record& r = records_.at(record_[l]);
        r.deposits = static_cast<std::int64_t>(lanes_.deposits[l]);
        r.done = true;
        free_ |= std::uint64_t{1} << l;
        --busy_;
    }
    ended = kNoLane;
    // countr_zero takes the lowest free lane and free_ & (free_ − 1) clears it, so walks started
    // together fill lanes in sample order.
    while (free_ != 0 && !pending_.empty()) {
        start(std::countr_zero(free_), pending_.front());
        free_ &= free_ - 1;
        pending_.pop_front();
    }
    // Only the oldest closed records are settled: a short walk ending before a longer, earlier one
    // waits, keeping the weight sum in sample order.
    while (!records_.empty() && records_.front().done) {
        const Record& r = records_.front();
        acc_.tally.deposits += r.deposits;
        acc_.tally.weight_sum = detail::repeated_sum(acc_.tally.weight_sum, r.r_pos, r.deposits);
        records_.pop_front();
    }
}

// needed rounds busy_ up to whole groups, at least one: with width 8 and 13 busy lanes, 16.
void ShellRun::narrow() {
    if (!pending_.empty()) return;
    const int width = simd::shell_group_width(level_);
    const int needed = std::max(width, (busy_ + width - 1) / width * width);
    if (needed >= lanes_.lanes) return;
    int to = 0;
    for (int l = 0; l < lanes_.lanes; ++l) {
        if ((free_ >> l) & 1) continue;
        if (l != to) move_lane(l, to);
        ++to;
    }
    assert(to == busy_);
    lanes_.lanes = needed;
    // Busy lanes now fill 0 … busy_ − 1; lanes busy_ … needed − 1 are free.
    free_ = ((std::uint64_t{1} << needed) - 1) & ~((std::uint64_t{1} << busy_) - 1);
    // The walks are filed again under the blocks in which they end.
    std::fill(std::begin(bucket_), std::end(bucket_), kNoLane);
    for (int l = 0; l < busy_; ++l) {
        file(l, static_cast<std::int64_t>(lanes_.count[l] - lanes_.i[l]));
    }
}

// Every listed field, including i, count and deposits, is a double array indexed by lane.
void ShellRun::move_lane(int from, int to) {
    simd::ShellLanes& q = lanes_;
    for (double* field : {q.Px, q.Py, q.Vwx, q.Vwy, q.aw, q.h2o, q.rho, q.s, q.water_range, q.i,
                          q.count, q.deposits, lanes_weight_}) {
        field[to] = field[from];
    }
    record_[to] = record_[from];
    q.count[from] = q.i[from];  // the lane left behind steps no more
}

// blocks = ceil(shells / kSteps): 20 shells at 8 steps end after 3 blocks. The lane is pushed onto
// the head of that bucket's linked list.
void ShellRun::file(int l, std::int64_t shells) {
    const std::int64_t blocks = (shells + kSteps - 1) / kSteps;
    int& bucket = bucket_[(blocks_ + blocks) & (kBuckets - 1)];
    next_in_bucket_[l] = bucket;
    bucket = l;
}

// A walk steps shells 0 … last, hence count = last + 1.
void ShellRun::start(int l, const Walk& w) {
    lanes_.Px[l] = w.P_exit.x;
    lanes_.Py[l] = w.P_exit.y;
    lanes_.Vwx[l] = w.Vw.x;
    lanes_.Vwy[l] = w.Vw.y;
    lanes_.aw[l] = w.Vw.x * w.Vw.x + w.Vw.y * w.Vw.y;  // V_w · V_w
    lanes_.h2o[l] = w.h2o;
    lanes_.rho[l] = R_;
    lanes_.s[l] = 0.0;
    lanes_.water_range[l] = w.water_range;
    lanes_.i[l] = 0;
    lanes_.count[l] = w.last + 1;  // last is a whole number ≥ 0 (add() keeps no other)
    lanes_.deposits[l] = 0;
    lanes_weight_[l] = w.r_pos;
    record_[l] = records_.tail();
    records_.push_back({w.r_pos, 0, false});
    // The lane steps one shell per step from the coming block on.
    file(l, static_cast<std::int64_t>(lanes_.count[l]));
    ++busy_;
}

}  // namespace kelvarin::fitted
