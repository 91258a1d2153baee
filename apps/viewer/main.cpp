// The role viewer: puts a character together from part numbers over the
// role picture archives named on the command line (or the installed "Jma"
// folder of the data folder), plays its animations under every state and
// action, and tries colours on its palette. Opens an SDL window by default;
// --headless runs a bounded number of frames without a display, and
// --screenshot saves the last frame as a PNG either way.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ArchiveSources.h"
#include "ClientRunner.h"
#include "dev/InputScript.h"
#include "PlayerViewer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasHitTester.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/UISystem.h"
#include "rolepic/RolePicManager.h"

namespace fs = std::filesystem;

// Options are parsed first, then the archive sources, font, runner and engine are set up in that
// order, and the scene is registered, loaded and run. Returns 0 on success, 1 when the screenshot
// step reports failure and 2 when the input script cannot be loaded; command line errors leave
// through CLI11 with its own code.
int main(int argc, char** argv) {
    CLI::App app{"orv role viewer"};
    std::vector<std::string> archives;
    std::string dataFolder = (fs::temp_directory_path() / "orv-client").string();
    std::string firstPack;
    bool headless = false;
    RunOptions run;
    // Set before the options are bound, so it stands unless --frames overwrites it.
    run.frames = 30;
    run.title = "orv role viewer";
    viewer::StartState start;
    std::string action, inputFile;
    std::vector<int> tint;

    app.add_option("archives", archives, "archives (.jmxa) or folders holding them (default: <data>/Jma)");
    app.add_option("--data", dataFolder, "persistent data folder whose Jma folder is read without archives");
    app.add_option("--first-pack", firstPack, "the packaged first pack (FirstPack/JMA_FIRSTPACK) for package 0");
    app.add_flag("--headless", headless, "run without a window for a bounded number of frames");
    // The option is kept because its count later tells an explicit --frames 30 from the untouched
    // default.
    auto* framesOption = app.add_option("--frames", run.frames, "frames to run (headless: default 30; windowed: until closed)");
    app.add_option("--step", run.step, "seconds per headless frame")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", run.screenshot, "save the last frame as a PNG file");
    app.add_option("--sex", start.sex, "entry of the figure list: 0 body 1001, 1 body 2000, 2 body 3000");
    // Must stay in the order of StartState::parts, since the index alone ties a flag to its field.
    const char* partOptions[] = {"--body", "--hair", "--clothes", "--helm", "--wrist", "--boots", "--weapon"};
    for (size_t i = 0; i < start.parts.size(); ++i)
        app.add_option(partOptions[i], start.parts[i], "picture id typed into the field (clamped to 0..65535)");
    app.add_option("--direction", start.direction, "entry of the direction list (0-7; in battle 0 friendly, 1 enemy)");
    app.add_flag("--battle", start.battle, "in battle");
    app.add_flag("--moving", start.moving, "moving");
    app.add_flag("--riding", start.riding, "riding");
    app.add_flag("--sitting", start.sitting, "sitting");
    app.add_flag("--dead", start.dead, "dead (in battle)");
    app.add_flag("--jumping", start.jumping, "jumping (in battle)");
    app.add_option("--action", action, "one action: hello, block, hit, one-hand, two-hand, magic, range");
    app.add_option("--colour-part", start.colorPart, "colour part slider (1-15)")->check(CLI::Range(1, 15));
    std::string tintText;
    // The check also does the parsing and fills tint as it goes. "4,4,9" yields {4, 4, 9};
    // "12,0,0" is refused because its first item has two characters.
    app.add_option("--tint", tintText, "red, green and blue tint sliders as R,G,B (0-9 each; 4 keeps a channel)")
        ->check([&tint](const std::string& text) -> std::string {
            // Starts afresh so that a repeated check cannot add to the values of an earlier one.
            tint.clear();
            std::stringstream in(text);
            for (std::string item; std::getline(in, item, ',');) {
                if (item.size() != 1 || item[0] < '0' || item[0] > '9') return "expected R,G,B with digits 0-9";
                tint.push_back(item[0] - '0');
            }
            // For a CLI11 check an empty string means the value is accepted; other text is the
            // error shown.
            return tint.size() == 3 ? std::string() : std::string("expected three values R,G,B");
        });
    app.add_option("--input", inputFile,
                   "input file of a scripted run: \"<frame> <action> <arguments>\" lines (down/up X Y, key NAME, "
                   "text TEXT; see the client's development runner)");
    app.footer(
        "Keys (while no number field is being edited): Left/Right or 1-8 direction, B in battle, M moving, "
        "R riding, S sitting, D dead, J jumping, H hello, K block, T hit, O one-hand, W two-hand, G magic, "
        "A range attack.");
    // Returns from main on a bad command line and also for --help, so nothing below runs in those
    // cases.
    CLI11_PARSE(app, argc, argv);
    start.action = action;
    // Without --tint the vector is empty and start.tint stays unset, which differs from a tint of
    // 0,0,0.
    if (tint.size() == 3) start.tint = std::array<int, 3>{tint[0], tint[1], tint[2]};
    run.window = !headless;
    // A window opened without --frames runs until it is closed; giving --frames also limits a
    // windowed run.
    run.limitFrames = framesOption->count() > 0;
    // Line buffering makes each line appear as it is finished, even when stdout is a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    viewer::ArchiveSources sources(archives, fs::absolute(dataFolder),
                                   firstPack.empty() ? std::nullopt : std::optional<fs::path>(fs::absolute(firstPack)));
    // Unusable archives do not stop the viewer: the problems go to stderr here and to the status
    // line through the notes.
    for (const auto& problem : sources.problems()) std::fprintf(stderr, "viewer: %s\n", problem.c_str());
    start.notes = sources.problems();

    engine::Settings settings;
    // Settings have to be complete before the engine is built, because they are moved into it.
    settings.Set("paths.persistentData", sources.dataFolder().string());
    settings.Set("log.file", false);
    settings.Set("screen.width", run.width);
    settings.Set("screen.height", run.height);
    // Declared before the engine so that it is destroyed after it; the scene's widgets hold only
    // the raw pointer.
    std::unique_ptr<engine::Font> font = engine::Font::Load(engine::FontOptions::Defaults());
    ClientRunner runner(run);
    engine::Engine engine(std::move(settings), runner.MakeClock());
    // Being declared after both runner and engine, the attachment is destroyed before either of
    // them.
    ClientRunner::Attachment attached(runner, engine);
    // Has to happen before the scene starts, which is when the archive index is read.
    sources.Install();
    // Lives outside the if block because the frame hook refers to it on later frames.
    std::optional<dev::InputScript> input;
    if (!inputFile.empty()) {
        std::string error;
        input = dev::InputScript::Load(inputFile, error);
        if (!input) {
            std::fprintf(stderr, "viewer: %s: %s\n", inputFile.c_str(), error.c_str());
            return 2;
        }
        // Before the UI reads its input (the window's events come at -1000).
        auto frame = std::make_shared<std::int64_t>(0);
        engine.AddFrameHook(
            engine::FramePhase::FrameStart,
            [&input, &engine, frame] { input->Play(++*frame, engine::UISystem::Get().input(), engine.screen().height()); },
            -900);
    }

    // Not owned: the canvas object holds the component, and this stays null until the scene has
    // been built.
    viewer::PlayerViewer* shown = nullptr;
    // The builder captures main's locals by reference, so font, start and shown must outlive the
    // run.
    engine.scenes().Register("Viewer", [&](engine::Engine&) {
        engine::GameObject* canvas = engine::GameObject::Create("Viewer Canvas", true);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasHitTester>();
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::InputDispatcher>();
        shown = canvas->AddComponent<viewer::PlayerViewer>();
        // Start needs the font and start state, so they are handed over while the scene is still
        // being built.
        shown->Configure(font.get(), start);
    });
    engine.scenes().LoadScene("Viewer");

    const std::int64_t ran = runner.Run(engine);
    std::printf("viewer: ran %lld frames\n", static_cast<long long>(ran));
    // Read while the engine is still in scope, since the component belongs to its scene.
    if (shown != nullptr && !shown->status().empty()) {
        std::printf("viewer: layout %s\n", shown->DescribeLayout().c_str());
        std::printf("viewer: status %s\n", shown->status().c_str());
    }
    const bool saved = runner.SaveScreenshot();
    // The picture manager is cleared through a static call, not by a destructor of main's locals,
    // so it is done explicitly while the engine still exists.
    orv::RolePicManager::Clear();
    return saved ? 0 : 1;
}
