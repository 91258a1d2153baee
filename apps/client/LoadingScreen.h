// What the first scene shows while the game boots: a full-screen backdrop
// (a vertical gradient drawn into a small texture) and a "Loading..." line
// near the bottom. The scene change to Main removes it with the scene.
#pragma once

namespace engine {
class Font;
}

// Builds the canvas in the current scene. Without a font only the backdrop
// is shown. The font must outlive the canvas.
void CreateLoadingScreen(engine::Font* font);
