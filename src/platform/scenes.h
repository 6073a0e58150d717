#pragma once
// The build list and scene loading: scene 0 is the menu, scene n is level n.
#include <memory>
#include <string>
#include <vector>

namespace tw {

class Engine;

// Progress of an asynchronous load or unload.
struct AsyncOperation {
    bool isDone = false;
    bool failed = false;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // Reads the build list ({"scenes": [file, ...]}), by default the engine's configured one
    // (`build.json`); throws AssetError when unusable.
    void readBuildList(const std::string& relativePath = "");
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    const std::string& scenePath(int buildIndex) const { return buildList_.at(static_cast<std::size_t>(buildIndex)); }
    // Build index of the active scene (-1 before any load).
    int activeSceneIndex() const { return active_; }
    const std::vector<int>& loadedScenes() const { return loaded_; }

    // Loads now, replacing the loaded scenes (kept objects stay). On a bad file the
    // error is logged, nothing changes and false is returned. Called during a frame (a
    // button, a component), the load waits for the start of the next frame, like an
    // asynchronous one, and true only says the index is in the build list.
    bool loadScene(int buildIndex);
    // Loads at the start of the next frame, replacing the loaded scenes.
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    // Destroys the scene's objects at the start of the next frame.
    std::shared_ptr<AsyncOperation> unloadSceneAsync(int buildIndex);
    // Drops cached templates nothing uses; cheap.
    void unloadUnusedAssets();
    // Asks for a garbage collection: frees destroyed objects now.
    void collectGarbage();
    int garbageCollections() const { return collections_; }

    // Engine side: runs queued loads and unloads (inline when there are none: most frames).
    void processPending() {
        if (!pending_.empty()) runPending();
    }

private:
    void runPending();
    struct Pending {
        bool load;
        int index;
        std::shared_ptr<AsyncOperation> op;
    };
    void unloadNow(int buildIndex);
    bool loadNow(int buildIndex);

    Engine& engine_;
    std::vector<std::string> buildList_;
    std::vector<int> loaded_;
    std::vector<Pending> pending_;
    int active_ = -1;
    int collections_ = 0;
};

}  // namespace tw
