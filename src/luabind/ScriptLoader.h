// Finds and reads Lua script files for a Lua state: `require`, State::DoFile
// and the start-up script all come through here.
//
// Each search path entry is a folder; its pattern is the folder followed by
// "/?.lua", and "?" stands for the script name. A name gets ".lua" appended
// unless it already ends in ".lua"; module names given to `require` have
// their dots turned into "/" first. The first existing file wins.
//
// Names coming from scripts stay inside the search folders: a relative name
// whose ".." parts lead out of its folder, and an absolute name outside every
// search folder, are refused. Only native code may name a file anywhere by
// its full path.
//
// The read hook sees every file's bytes before Lua does (the script host
// decrypts there). This class knows nothing of Lua itself.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luabind {

class ScriptLoader {
public:
    enum class Origin { Native, Script };

    // Turns a file's stored bytes into the bytes Lua compiles. May throw;
    // the error then reaches whoever asked for the script.
    using ReadHook = std::function<std::string(const std::filesystem::path& file, std::string bytes)>;

    struct Script {
        std::filesystem::path file;
        std::string chunkName;  // "@Logic/Game.lua": how tracebacks name it
        std::string bytes;
    };

    // Throws luabind::Error "<folder> is not a full path" for relative
    // folders. A trailing "/?.lua" pattern part is accepted and dropped.
    void AddSearchPath(const std::string& folder);
    const std::vector<std::filesystem::path>& SearchPaths() const { return folders_; }
    void ClearSearchPaths() { folders_.clear(); }

    void SetReadHook(ReadHook hook) { hook_ = std::move(hook); }

    // "Logic/Game" -> "Logic/Game.lua"; "x.lua" stays.
    static std::string FileName(std::string_view name);
    // "Logic.Game" -> "Logic/Game.lua" (as `require` maps module names).
    static std::string ModuleFileName(std::string_view module);

    // The file a name stands for, or nothing when no file matches. Throws
    // ScriptError when the name would leave the search folders.
    std::optional<std::filesystem::path> Find(std::string_view fileName, Origin origin) const;

    // Finds and reads; a name matching no file is a ScriptError naming it.
    Script Read(std::string_view name, Origin origin) const;
    // Like Read, but nothing for a name that matches no file.
    std::optional<Script> TryRead(std::string_view fileName, Origin origin) const;

private:
    bool InsideSearchFolder(const std::filesystem::path& file) const;
    Script Load(const std::filesystem::path& file, std::string chunkName) const;

    std::vector<std::filesystem::path> folders_;
    ReadHook hook_;
};

}  // namespace luabind
