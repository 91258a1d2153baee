// Scenes are registered by name with a builder that makes their objects.
// LoadScene replaces the loaded scene: every root object not marked to
// survive scene loads is destroyed, then the builder runs. Called during a
// frame, the load happens at the end of that frame; otherwise at once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Engine;

class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
    bool Has(const std::string& name) const { return builders_.count(name) != 0; }
    // False (and an error line) for an unknown name.
    bool LoadScene(const std::string& name);
    // Name of the loaded scene; empty before the first load.
    const std::string& activeSceneName() const { return active_; }
    // Called after each load with the scene's name.
    void AddLoadedListener(std::function<void(const std::string&)> listener) {
        loaded_.push_back(std::move(listener));
    }

private:
    friend class Engine;
    Engine& engine_;
    std::map<std::string, Builder> builders_;
    std::vector<std::function<void(const std::string&)>> loaded_;
    std::string active_;
    std::string pending_;
};

}  // namespace engine
