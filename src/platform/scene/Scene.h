#pragma once
// A scene: the tree of scene objects that make up the map, the game board or the
// loading screen, and the registries the drawing, the UI and the frame need.
//
// Persistence: objects that must survive a scene change (the transition
// overlay, the audio view, reward-effect pools) live in a second Scene that the
// app keeps for its whole run — the "project" scene — rather than behind a flag
// on the object. Changing scenes destroys the old Scene object and builds a new
// one; the project scene is untouched. The drawing and the UI event system
// accept several scenes (the project scene and the active one).
//
// Destruction is deferred (see GameObject.h): Destroy marks the subtree at once,
// FlushDestroyed — called by the frame-end stage — runs OnDestroy, the destroy
// listeners and frees the memory. Destroying the Scene itself destroys every
// object the same way, so destroy listeners must still be callable then (or be
// removed first).
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/RendererIndex.h"

namespace Tolva::Platform {

class Camera;
class Canvas;
class WorldRenderer;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& pName() const { return _name; }

    // A new active object with an identity transform, last child of parent (a root when null).
    // A parent from another scene is refused with a log line and the object becomes a root.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Builds an object from a template function (which creates it and its children under
    // the given parent). nullptr with a log line when the template hands back an object
    // of another scene.
    GameObject* Instantiate(const std::function<GameObject&(Scene&, Transform* parent)>& templateFn,
                            Transform* parent = nullptr);
    // Deferred: see the top of this file. Destroying twice is harmless.
    void Destroy(GameObject& object);
    // Runs OnDestroy and the destroy listeners for everything destroyed since the last flush,
    // then frees it. Objects destroyed by those callbacks are flushed in the same call.
    void FlushDestroyed();
    bool pHasPendingDestroys() const { return !_destroyQueue.empty(); }

    // Called once per destroyed object (a parent before its children) during FlushDestroyed.
    uint64_t AddDestroyListener(std::function<void(GameObject&)> listener);
    void RemoveDestroyListener(uint64_t id);

    // First object with that name in hierarchy order, active or not; destroyed objects are skipped.
    GameObject* FindObject(std::string_view name) const;
    int pRootCount() const { return static_cast<int>(_roots.size()); }
    GameObject* GetRoot(int index) const;
    size_t pObjectCount() const { return _objectCount; }

    // Lays the canvases out over their cameras, then ticks every active, enabled component
    // that asked for updates, in the order they were added. Components added during the
    // tick start next frame.
    void Update(float dt);

    // The first active, enabled camera marked main, in creation order; nullptr when none.
    Camera* MainCamera() const;
    // Lays every canvas out over its camera again. Update does it, and so does a camera of
    // this scene when its size or aspect changes; call it after moving a camera when UI
    // world positions are needed before the next Update.
    void SyncCanvases();

    // Registries read by the drawing and the UI event system, in creation order
    // (destroyed components leave at the flush; check pIsActiveAndEnabled).
    const std::vector<WorldRenderer*>& pWorldRenderers() const { return _worldRenderers; }
    const std::vector<Canvas*>& pCanvases() const { return _canvases; }
    const std::vector<Camera*>& pCameras() const { return _cameras; }
    // The world renderers bucketed by world-y bands, kept up to date as they move. A cache the
    // drawer refreshes and reads (so reachable from a const scene); the scene itself never reads it.
    RendererIndex& pRendererIndex() const { return _rendererIndex; }

private:
    friend class GameObject;
    friend class Transform;
    friend class WorldRenderer;

    uint64_t NextId() { return ++_lastId; }
    void OnComponentAttached(Component& component);
    // The object's world renderers may have moved: queued for re-bucketing.
    void RenderersMoved(GameObject& object);
    void RendererMoved(WorldRenderer& renderer);
    void MarkPending(GameObject& object);
    std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& object);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void DestroyEverything();

    std::string _name;
    uint64_t _lastId = 0;
    size_t _objectCount = 0;
    std::vector<std::unique_ptr<GameObject>> _roots;
    std::vector<GameObject*> _destroyQueue;
    std::vector<std::pair<uint64_t, std::function<void(GameObject&)>>> _destroyListeners;
    uint64_t _nextListenerId = 1;
    bool _flushing = false;
    bool _updating = false;

    // Components a walk over a subtree collected (activation, re-parenting). Walks nest when a
    // callback switches another object, so each takes the part past where it found the end and
    // cuts back to it when done: one buffer for all, nothing allocated once it has grown.
    std::vector<Component*> _walkScratch;
    struct WalkSpan {
        std::vector<Component*>& list;
        size_t begin;
        explicit WalkSpan(std::vector<Component*>& l) : list(l), begin(l.size()) {}
        ~WalkSpan() { list.resize(begin); }
        WalkSpan(const WalkSpan&) = delete;
        WalkSpan& operator=(const WalkSpan&) = delete;
    };

    std::vector<Component*> _ticking;
    std::vector<WorldRenderer*> _worldRenderers;
    std::vector<Canvas*> _canvases;
    std::vector<Camera*> _cameras;
    mutable RendererIndex _rendererIndex;
};

}  // namespace Tolva::Platform
