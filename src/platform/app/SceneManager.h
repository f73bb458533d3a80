#pragma once
// Scenes by build index (the game uses 0 loading, 1 map, 2 game).
//
// A load request is carried out at the next frame boundary (the frame-end
// stage), so code that asks for a load keeps running to the end of its frame.
// The latest request of a frame wins. Carrying it out:
//   1. the old scene's container is disposed: its Dispose hooks run, its lifetime
//      ends (its forgotten tasks are destroyed at once, its subscriptions and tweens
//      go), its services and pools are destroyed;
//   2. the old Scene and every object in it are destroyed;
//   3. time since scene load restarts;
//   4. a new Scene and a new container (a child of the project scope, with the Scene
//      bound in it) are built by the scene's installer and started (Initialize hooks).
// The project scene (objects that outlive scenes) and the project scope are untouched.
//
// As a frame stage the manager ticks the active scene's container (update, late
// update, fixed update — after which it steps both scenes' physics triggers), then updates the components that animate themselves in the
// project scene and the active scene, and flushes destroyed objects at frame end.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/FrameLoop.h"
#include "platform/container/Container.h"
#include "platform/scene/Scene.h"
#include "platform/time/FrameTime.h"

namespace Tolva::Platform {

struct SceneContext {
    int buildIndex;
    Container& container;  // the new scene's scope (child of the project scope)
    Scene& scene;          // its objects
    Scene& projectScene;   // objects that outlive scenes
};

using SceneInstaller = std::function<void(SceneContext&)>;

class SceneManager final : public IFrameStage {
public:
    SceneManager(Container& project, FrameTime& time);
    ~SceneManager() override;  // unloads the active scene
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(int buildIndex, std::string name, SceneInstaller installer);
    bool IsRegistered(int buildIndex) const { return _definitions.count(buildIndex) != 0; }

    // Asks for a load at the next frame boundary. An index nobody registered is logged and ignored.
    void LoadScene(int buildIndex);
    // Loads at once; for start-up, before the first frame, and for tests. Not from inside a frame.
    void LoadSceneNow(int buildIndex);

    int pActiveBuildIndex() const { return _activeIndex; }  // -1 before the first load
    Scene* pActiveScene() const { return _scene.get(); }
    Container* pActiveContainer() const { return _container.get(); }
    Scene& pProjectScene() { return _projectScene; }
    bool pHasPendingLoad() const { return _pending >= 0; }

    // Told after each scene has been built and started (focus forwarding, overlays).
    void AddLoadedListener(std::function<void(int buildIndex)> listener);
    // Told just before a scene is torn down.
    void AddUnloadingListener(std::function<void(int buildIndex)> listener);

    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnFrameEnd() override;

private:
    struct Definition {
        std::string name;
        SceneInstaller installer;
    };
    void Unload();

    Container& _project;
    FrameTime& _time;
    Scene _projectScene{"project"};
    std::map<int, Definition> _definitions;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<Container> _container;
    int _activeIndex = -1;
    int _pending = -1;
    std::vector<std::function<void(int)>> _loadedListeners, _unloadingListeners;
};

}  // namespace Tolva::Platform
