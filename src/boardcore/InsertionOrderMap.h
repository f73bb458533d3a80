#pragma once
// A map that enumerates in insertion order, where a new entry takes the slot of
// the most recently removed one.
//
// The board's cosmetic results depend on this order (which falling bubbles show
// a puff and how they overlap; the order of the colours left on the board, which
// a seeded random pick reads), so the board's maps all use it. Entries live in a
// slot array; a removed slot goes on a free list (last removed, first reused);
// enumeration walks the slots in array order and skips free ones.
//
// Lookups are by an open-addressing hash table of slot numbers (linear probing,
// removal by shifting the run back, no tombstones), so adding and removing
// allocate nothing once the table has grown to the map's size: the board's
// searches add and remove cells every frame while the player aims. Iteration is
// cache-friendly. Iterators and pointers stay valid until the next Add into a
// new slot (which may grow the array) or Clear.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Tolva::Glimmer {

template <class K, class V>
class InsertionOrderMap {
    struct Slot {
        K key{};
        V value{};
        bool used = false;
        int32_t nextFree = -1;
    };

public:
    InsertionOrderMap() = default;
    explicit InsertionOrderMap(size_t capacity) { Reserve(capacity); }

    void Reserve(size_t capacity) {
        _slots.reserve(capacity);
        if (capacity * 2 > _buckets.size()) Rehash(capacity * 2);
    }

    size_t Count() const { return _count; }
    bool Empty() const { return _count == 0; }
    bool Contains(const K& key) const { return Find(key) >= 0; }

    V* TryGet(const K& key) {
        const int32_t b = Find(key);
        return b < 0 ? nullptr : &_slots[static_cast<size_t>(_buckets[static_cast<size_t>(b)])].value;
    }
    const V* TryGet(const K& key) const {
        const int32_t b = Find(key);
        return b < 0 ? nullptr : &_slots[static_cast<size_t>(_buckets[static_cast<size_t>(b)])].value;
    }

    // Adds a new entry; false (and nothing changes) when the key is already there.
    template <class U>
    bool Add(const K& key, U&& value) {
        if (Contains(key)) return false;
        if ((_count + 1) * 2 > _buckets.size()) Rehash((_count + 1) * 2);
        int32_t slot;
        if (_freeHead >= 0) {
            slot = _freeHead;
            _freeHead = _slots[static_cast<size_t>(slot)].nextFree;
        } else {
            slot = static_cast<int32_t>(_slots.size());
            _slots.emplace_back();
        }
        Slot& s = _slots[static_cast<size_t>(slot)];
        s.key = key;
        s.value = std::forward<U>(value);
        s.used = true;
        s.nextFree = -1;
        _buckets[EmptyBucketFor(key)] = slot;
        ++_count;
        return true;
    }

    // Replaces the value in place when the key is there (its position is kept), else adds.
    template <class U>
    V& Set(const K& key, U&& value) {
        if (V* v = TryGet(key)) {
            *v = std::forward<U>(value);
            return *v;
        }
        Add(key, std::forward<U>(value));
        return *TryGet(key);
    }

    bool Remove(const K& key) {
        const int32_t bucket = Find(key);
        if (bucket < 0) return false;
        const int32_t slot = _buckets[static_cast<size_t>(bucket)];
        EraseBucket(static_cast<size_t>(bucket));
        Slot& s = _slots[static_cast<size_t>(slot)];
        s.used = false;
        s.value = V{};
        s.nextFree = _freeHead;
        _freeHead = slot;
        --_count;
        return true;
    }

    // Empties the map; the slot array keeps its capacity (no reallocation between shots).
    void Clear() {
        _slots.clear();
        std::fill(_buckets.begin(), _buckets.end(), EMPTY);
        _freeHead = -1;
        _count = 0;
    }

    template <bool Const>
    class Iter {
        using SlotVec = std::conditional_t<Const, const std::vector<Slot>, std::vector<Slot>>;
        using Value = std::conditional_t<Const, const V, V>;

    public:
        using ValueRef = std::pair<const K&, Value&>;
        Iter(SlotVec* slots, size_t i) : _slots(slots), _i(i) { Skip(); }
        ValueRef operator*() const { return {(*_slots)[_i].key, (*_slots)[_i].value}; }
        Iter& operator++() {
            ++_i;
            Skip();
            return *this;
        }
        bool operator!=(const Iter& o) const { return _i != o._i; }
        bool operator==(const Iter& o) const { return _i == o._i; }

    private:
        void Skip() {
            while (_i < _slots->size() && !(*_slots)[_i].used) ++_i;
        }
        SlotVec* _slots;
        size_t _i;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    iterator begin() { return iterator(&_slots, 0); }
    iterator end() { return iterator(&_slots, _slots.size()); }
    const_iterator begin() const { return const_iterator(&_slots, 0); }
    const_iterator end() const { return const_iterator(&_slots, _slots.size()); }

    // The key's place in enumeration order, or −1 when absent: sorting keys by it gives the order
    // a walk over the map meets them in.
    int32_t SlotOf(const K& key) const {
        const int32_t b = Find(key);
        return b < 0 ? -1 : _buckets[static_cast<size_t>(b)];
    }

    // Keys in enumeration order (tests and diagnostics).
    std::vector<K> Keys() const {
        std::vector<K> out;
        out.reserve(_count);
        for (auto [k, v] : *this) out.push_back(k);
        return out;
    }

private:
    static constexpr int32_t EMPTY = -1;

    size_t Home(const K& key) const {
        // Board indices hash to themselves; the multiply spreads neighbouring keys over the table.
        const uint64_t h = static_cast<uint64_t>(std::hash<K>{}(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & (_buckets.size() - 1);
    }

    // The bucket holding the key, or −1.
    int32_t Find(const K& key) const {
        if (_buckets.empty()) return -1;
        const size_t mask = _buckets.size() - 1;
        for (size_t b = Home(key);; b = (b + 1) & mask) {
            const int32_t slot = _buckets[b];
            if (slot == EMPTY) return -1;
            if (_slots[static_cast<size_t>(slot)].key == key) return static_cast<int32_t>(b);
        }
    }

    size_t EmptyBucketFor(const K& key) const {
        const size_t mask = _buckets.size() - 1;
        size_t b = Home(key);
        while (_buckets[b] != EMPTY) b = (b + 1) & mask;
        return b;
    }

    // Empties a bucket and moves later entries of its probe run back, so every entry stays
    // reachable from its home bucket without tombstones.
    void EraseBucket(size_t hole) {
        const size_t mask = _buckets.size() - 1;
        for (size_t next = (hole + 1) & mask; _buckets[next] != EMPTY; next = (next + 1) & mask) {
            const size_t home = Home(_slots[static_cast<size_t>(_buckets[next])].key);
            // The entry may move into the hole unless its home lies cyclically in (hole, next].
            const bool staysPut = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (staysPut) continue;
            _buckets[hole] = _buckets[next];
            hole = next;
        }
        _buckets[hole] = EMPTY;
    }

    // At least `wanted` buckets, a power of two, at most half full.
    void Rehash(size_t wanted) {
        size_t size = 16;
        while (size < wanted) size *= 2;
        if (size <= _buckets.size()) return;
        _buckets.assign(size, EMPTY);
        for (size_t i = 0; i < _slots.size(); ++i)
            if (_slots[i].used) _buckets[EmptyBucketFor(_slots[i].key)] = static_cast<int32_t>(i);
    }

    std::vector<Slot> _slots;
    std::vector<int32_t> _buckets;  // slot numbers, EMPTY where free; size a power of two
    int32_t _freeHead = -1;
    size_t _count = 0;
};

}  // namespace Tolva::Glimmer
