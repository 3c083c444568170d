// A first-in, first-out queue on a ring whose elements keep their place in the sequence of all
// elements ever pushed.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

namespace kelvarin::detail {

// A first-in, first-out queue whose elements keep their position in the sequence of all
// elements ever pushed: the element pushed n-th (from 0) is at(n) while queued. Storage is a ring
// of a power-of-two size that doubles when full and is reused once it has grown, so that a
// chunk's walks and records cost no allocation each.
template <class T>
class Ring {
  public:
    bool empty() const { return head_ == tail_; }
    std::size_t size() const { return tail_ - head_; }
    std::size_t tail() const { return tail_; }  // position that the next push takes
    T& front() { return slots_[head_ & mask()]; }
    T& at(std::size_t n) {
        assert(n >= head_ && n < tail_);
        return slots_[n & mask()];
    }
    void push_back(const T& v) {
        if (size() == slots_.size()) grow();
        slots_[tail_++ & mask()] = v;
    }
    void pop_front() {
        assert(!empty());
        ++head_;
    }

  private:
    std::size_t mask() const { return slots_.size() - 1; }
    void grow() {
        std::vector<T> wider(std::max<std::size_t>(64, 2 * slots_.size()));
        for (std::size_t n = head_; n < tail_; ++n) wider[n & (wider.size() - 1)] = at(n);
        slots_.swap(wider);
    }

    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

}  // namespace kelvarin::detail
