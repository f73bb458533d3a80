/*
 * Keeps at most one active scene, with its container, beside a project scene that stays. LoadScene
 * only notes an index; OnFrameEnd carries it out through LoadSceneNow, which unloads the old
 * scene, builds the new one and tells the listeners. The tick methods skip the container and scene
 * while none is loaded.
 */
#include "platform/app/SceneManager.h"

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace Tolva::Platform {

SceneManager::SceneManager(Container& project, FrameTime& time) : _project(project), _time(time) {}

SceneManager::~SceneManager() { Unload(); }

void SceneManager::Register(int buildIndex, std::string name, SceneInstaller installer) {
    _definitions[buildIndex] = Definition{std::move(name), std::move(installer)};
}

void SceneManager::LoadScene(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        Log::ErrorF("Scene {0} is not registered; the load request is ignored.", buildIndex);
        return;
    }
    _pending = buildIndex;
}

void SceneManager::AddLoadedListener(std::function<void(int)> listener) {
    _loadedListeners.push_back(std::move(listener));
}

void SceneManager::AddUnloadingListener(std::function<void(int)> listener) {
    _unloadingListeners.push_back(std::move(listener));
}

// Listeners run while the scene and container still exist. The container goes before the scene
// because the scene is bound in it. With no scene loaded nothing happens, so the first load calls
// no unloading listeners.
void SceneManager::Unload() {
    if (!_scene) return;
    for (auto& l : _unloadingListeners) l(_activeIndex);
    if (_container) _container->Dispose();
    _container.reset();
    _scene.reset();
    _projectScene.FlushDestroyed();
    _activeIndex = -1;
}

void SceneManager::LoadSceneNow(int buildIndex) {
    auto it = _definitions.find(buildIndex);
    if (it == _definitions.end()) {
        Log::ErrorF("Scene {0} is not registered; nothing was loaded.", buildIndex);
        return;
    }
    // Cleared before any listener or installer runs, so a LoadScene call made by one of them is
    // kept for the next frame end.
    _pending = -1;
    Unload();
    _time.MarkSceneLoaded();
    const Definition& def = it->second;
    _scene = std::make_unique<Scene>(def.name);
    _container = _project.CreateChild(def.name);
    _container->Bind<Scene>().FromInstance(*_scene);
    _activeIndex = buildIndex;
    SceneContext context{buildIndex, *_container, *_scene, _projectScene};
    // On a failure caught here the new scene and container stay active as far as they were built,
    // and the loaded listeners still run.
    try {
        LifetimeGuard ambient(_container->pLifetime());
        def.installer(context);
        _container->Start();
    } catch (const std::exception& e) {
        // A scene that cannot be built is a bug in its installer; keep the app alive and say so.
        Log::ErrorF("Scene {0} ({1}) failed to start: {2}", buildIndex, def.name, e.what());
    }
    Log::InfoF("Scene {0} ({1}) loaded", buildIndex, def.name);
    for (auto& l : _loadedListeners) l(buildIndex);
}

void SceneManager::OnFixedUpdate() {
    if (_container) _container->FixedTick();
    // Trigger enter/exit is worked out at the fixed step, after the services that move things.
    PhysicsWorld::For(_projectScene).Step();
    if (_scene) PhysicsWorld::For(*_scene).Step();
}

void SceneManager::OnUpdate() {
    if (_container) _container->Tick();
    float dt = static_cast<float>(_time.pDeltaTime());
    _projectScene.Update(dt);
    if (_scene) _scene->Update(dt);
}

void SceneManager::OnLateUpdate() {
    if (_container) _container->LateTick();
}

void SceneManager::OnFrameEnd() {
    _projectScene.FlushDestroyed();
    if (_scene) _scene->FlushDestroyed();
    // The index is passed by value, so resetting _pending inside does not change which scene is
    // built.
    if (_pending >= 0) LoadSceneNow(_pending);
}

}  // namespace Tolva::Platform
