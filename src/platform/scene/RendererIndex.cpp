/*
 * Files renderers into lists by the heights they cover, so a query for a y interval walks just the
 * lists it crosses. Moves and shape changes only join a queue; Refresh then lifts each queued
 * renderer out of its old lists and places it by its current YBand. Candidates reads what Refresh
 * left, so it has to run after it to see the latest moves. The bucket range and flags kept in each
 * renderer mirror the lists and must change together with them.
 */
#include "platform/scene/RendererIndex.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Renderers.h"

namespace Tolva::Platform {

namespace {
// Beyond this many buckets from the origin (or not finite) a band is visited every frame instead.
constexpr float FAR_BUCKET = 1.0e6f;
}  // namespace

uint64_t RendererIndex::SequenceOf(const WorldRenderer& renderer) { return renderer._indexSequence; }

void RendererIndex::Add(WorldRenderer& renderer) {
    renderer._indexSequence = _nextSequence++;
    Queue(renderer);
}

void RendererIndex::Queue(WorldRenderer& renderer) {
    if (renderer._indexQueued) return;
    renderer._indexQueued = true;
    _queued.push_back(&renderer);
}

void RendererIndex::Remove(WorldRenderer& renderer) {
    Unplace(renderer);
    renderer._indexQueued = false;  // PruneQueue drops it from the queue
}

void RendererIndex::PruneQueue() {
    std::erase_if(_queued, [](const WorldRenderer* r) { return !r->_indexQueued; });
}

void RendererIndex::Refresh(const ISpriteCatalog& catalog, const std::vector<WorldRenderer*>& renderers) {
    if (_catalog != &catalog) {
        _catalog = &catalog;
        for (WorldRenderer* r : renderers) Queue(*r);
    }
    for (WorldRenderer* r : _queued) {
        // Remove can clear the flag while the pointer is still queued; such an entry must not be
        // placed again.
        if (!r->_indexQueued) continue;
        r->_indexQueued = false;
        Unplace(*r);
        Place(*r, catalog);
    }
    _queued.clear();
}

bool RendererIndex::BucketRange(float lo, float hi, int& first, int& last) const {
    const float a = std::floor(lo / BUCKET_HEIGHT), b = std::floor(hi / BUCKET_HEIGHT);
    // Written as a negated test so that NaN, which fails every comparison, is refused before the
    // casts to int. With one unit per bucket, [-0.5, 1.2] gives buckets -1 to 1.
    if (!(a >= -FAR_BUCKET && b <= FAR_BUCKET && a <= b)) return false;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return true;
}

std::vector<WorldRenderer*>& RendererIndex::Bucket(int b) {
    if (_buckets.empty()) _base = b;
    // With _base 3, asking for bucket 1 inserts two empty lists in front and moves _base to 1.
    // Growth can invalidate references returned earlier.
    if (b < _base) {
        _buckets.insert(_buckets.begin(), static_cast<size_t>(_base - b), {});
        _base = b;
    }
    const size_t i = static_cast<size_t>(b - _base);
    if (i >= _buckets.size()) _buckets.resize(i + 1);
    return _buckets[i];
}

void RendererIndex::Erase(std::vector<WorldRenderer*>& list, WorldRenderer* renderer) {
    auto it = std::find(list.begin(), list.end(), renderer);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

void RendererIndex::Unplace(WorldRenderer& renderer) {
    if (renderer._indexAlways) {
        Erase(_always, &renderer);
        renderer._indexAlways = false;
    }
    // The range holds bucket numbers, not list positions, so it stays right after Bucket moves
    // _base. The default 0 to -1 skips the loop.
    for (int b = renderer._bucketFirst; b <= renderer._bucketLast; ++b)
        Erase(_buckets[static_cast<size_t>(b - _base)], &renderer);
    renderer._bucketFirst = 0;
    renderer._bucketLast = -1;
}

void RendererIndex::Place(WorldRenderer& renderer, const ISpriteCatalog& catalog) {
    float lo = 0, hi = 0;
    if (!renderer.YBand(catalog, lo, hi)) {
        renderer._indexAlways = true;
        _always.push_back(&renderer);
        return;
    }
    if (lo > hi) return;  // can never be drawn
    int first = 0, last = 0;
    // Buckets 0 to 31 differ by 31 and are still filed; 0 to 32 would be 33 lists, so that
    // renderer goes to _always.
    if (!BucketRange(lo, hi, first, last) || last - first >= MAX_SPAN) {
        renderer._indexAlways = true;
        _always.push_back(&renderer);
        return;
    }
    for (int b = first; b <= last; ++b) Bucket(b).push_back(&renderer);
    renderer._bucketFirst = first;
    renderer._bucketLast = last;
}

void RendererIndex::TakeOnce(WorldRenderer* renderer, std::vector<const WorldRenderer*>& out) {
    if (renderer->_indexStamp == _stamp) return;
    renderer->_indexStamp = _stamp;
    out.push_back(renderer);
}

void RendererIndex::Candidates(float minY, float maxY, std::vector<const WorldRenderer*>& out) {
    // A new stamp for each query lets TakeOnce append a renderer found in several buckets once,
    // without searching out.
    ++_stamp;
    for (WorldRenderer* r : _always) TakeOnce(r, out);
    int first = 0, last = 0;
    if (_buckets.empty()) return;
    if (!BucketRange(minY, maxY, first, last)) {
        // A view too far out or not finite: every bucket is a candidate.
        first = _base;
        last = _base + static_cast<int>(_buckets.size()) - 1;
    }
    first = std::max(first, _base);
    last = std::min(last, _base + static_cast<int>(_buckets.size()) - 1);
    for (int b = first; b <= last; ++b)
        for (WorldRenderer* r : _buckets[static_cast<size_t>(b - _base)]) TakeOnce(r, out);
}

}  // namespace Tolva::Platform
