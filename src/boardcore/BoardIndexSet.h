#pragma once
// A set of board indices for the searches that run every frame while the
// player aims. Membership is a stamp per index, so emptying the set is one
// increment, a lookup is one array read, and nothing is allocated once the
// array covers the board (it only grows, when the board grows downwards).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tolva::Glimmer {

class BoardIndexSet {
public:
    BoardIndexSet() = default;
    explicit BoardIndexSet(size_t capacity) { _stamps.reserve(capacity); }

    bool Contains(int index) const {
        return index >= 0 && static_cast<size_t>(index) < _stamps.size() &&
               _stamps[static_cast<size_t>(index)] == _stamp;
    }

    // Adds the index; false when it was there already or is negative (no cell has one).
    bool Add(int index) {
        if (index < 0) return false;
        const auto i = static_cast<size_t>(index);
        if (i >= _stamps.size()) _stamps.resize(std::max(i + 1, _stamps.size() * 2), 0);
        if (_stamps[i] == _stamp) return false;
        _stamps[i] = _stamp;
        ++_count;
        return true;
    }

    void Clear() {
        _count = 0;
        if (++_stamp != 0) return;
        // After four billion clears the stamps wrap: forget every old mark once.
        std::fill(_stamps.begin(), _stamps.end(), 0);
        _stamp = 1;
    }

    size_t Count() const { return _count; }
    bool Empty() const { return _count == 0; }

private:
    std::vector<uint32_t> _stamps;  // 0 never marks membership
    uint32_t _stamp = 1;
    size_t _count = 0;
};

}  // namespace Tolva::Glimmer
