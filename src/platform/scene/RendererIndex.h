#pragma once
// The world renderers of one scene bucketed by world-y bands, so drawing visits only the
// bands the camera's view crosses instead of testing every renderer of a tall board.
//
// A renderer whose transform moves (Transform::MarkDirty reaches it), whose shape changes
// (a new sprite) or that was just registered is queued; Refresh, called by the drawer with the
// frame's catalog, re-buckets the queued ones. A renderer that cannot say where it lies
// (world text, particles, trails, a sprite the catalog does not know) is kept in a list
// visited every frame. Buckets only narrow the candidates: the drawer still asks every
// candidate `pIsActiveAndEnabled` and `MayReach`, so the collected set is exactly the one a
// walk over every renderer finds; registration numbers keep the walk's order.
//
// Once the buckets have grown nothing is allocated. Main thread only.
#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/SpriteCatalog.h"

namespace Tolva::Platform {

class WorldRenderer;

class RendererIndex {
public:
    // World units per bucket (the camera's default view is ten high).
    static constexpr float BUCKET_HEIGHT = 1.0f;
    // A renderer spanning more buckets than this (a backdrop) is visited every frame instead.
    static constexpr int MAX_SPAN = 32;

    void Add(WorldRenderer& renderer);
    // Takes a renderer out of its buckets; PruneQueue must follow before it is freed.
    void Remove(WorldRenderer& renderer);
    void PruneQueue();
    void Queue(WorldRenderer& renderer);

    // Re-buckets what was queued since the last call (all of `renderers` when the catalog changed).
    void Refresh(const ISpriteCatalog& catalog, const std::vector<WorldRenderer*>& renderers);
    // Appends once every renderer that may touch world y in [minY, maxY], in no set order.
    void Candidates(float minY, float maxY, std::vector<const WorldRenderer*>& out);

    // Registration number: the order a walk over the scene's renderers would meet them in.
    static uint64_t SequenceOf(const WorldRenderer& renderer);

private:
    bool BucketRange(float lo, float hi, int& first, int& last) const;
    std::vector<WorldRenderer*>& Bucket(int b);
    void Unplace(WorldRenderer& renderer);
    void Place(WorldRenderer& renderer, const ISpriteCatalog& catalog);
    static void Erase(std::vector<WorldRenderer*>& list, WorldRenderer* renderer);
    void TakeOnce(WorldRenderer* renderer, std::vector<const WorldRenderer*>& out);

    const ISpriteCatalog* _catalog = nullptr;
    uint64_t _nextSequence = 0;
    uint64_t _stamp = 0;
    std::vector<WorldRenderer*> _queued;
    std::vector<WorldRenderer*> _always;
    std::vector<std::vector<WorldRenderer*>> _buckets;  // _buckets[i] is bucket _base + i
    int _base = 0;
};

}  // namespace Tolva::Platform
