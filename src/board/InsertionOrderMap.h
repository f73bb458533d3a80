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
// Lookups are by hash; iteration is cache-friendly. Iterators and pointers stay
// valid until the next Add into a new slot (which may grow the array) or Clear.
#include <cstdint>
#include <unordered_map>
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
        _index.reserve(capacity);
    }

    size_t Count() const { return _count; }
    bool Empty() const { return _count == 0; }
    bool Contains(const K& key) const { return _index.find(key) != _index.end(); }

    V* TryGet(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_slots[static_cast<size_t>(it->second)].value;
    }
    const V* TryGet(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_slots[static_cast<size_t>(it->second)].value;
    }

    // Adds a new entry; false (and nothing changes) when the key is already there.
    template <class U>
    bool Add(const K& key, U&& value) {
        if (Contains(key)) return false;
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
        _index.emplace(key, slot);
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
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        int32_t slot = it->second;
        _index.erase(it);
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
        _index.clear();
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

    // Keys in enumeration order (tests and diagnostics).
    std::vector<K> Keys() const {
        std::vector<K> out;
        out.reserve(_count);
        for (auto [k, v] : *this) out.push_back(k);
        return out;
    }

private:
    std::vector<Slot> _slots;
    std::unordered_map<K, int32_t> _index;
    int32_t _freeHead = -1;
    size_t _count = 0;
};

}  // namespace Tolva::Glimmer
