/*
 * Tests how entries of an asset bundle turn into engine objects. The tests build a bundle in
 * memory with the writer, load it through BundleAssets and ask for entries by name and kind. Most
 * of them share one mixed bundle whose entries refer to each other by name, so they can check that
 * a reference and a direct load lead to the same object. The others cover unloading, loading over
 * several frames from a routine, and damaged entries.
 */
#include "engine/assets/BundleAssets.h"

#include "engine/EngineFixture.h"
#include "engine/audio/AudioFixtures.h"
#include "engine/GameObject.h"
#include "engine/RoutineRunner.h"
#include "engine/assets/DataObject.h"
#include "engine/gfx/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/SpriteRecord.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/prefab/Prefab.h"
#include "engine/render/Renderer.h"
#include "engine/web/TextureData.h"

namespace {

using engine::AssetKind;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Fills all four channels of each pixel with 200, so 8 x 4 needs 128 bytes. With a uniform image a
// test can check any pixel, whichever row the decoder puts first.
std::vector<std::uint8_t> Png(int w, int h) {
    engine::TextureData t;
    t.width = w;
    t.height = h;
    t.pixels.assign(static_cast<std::size_t>(w * h * 4), 200);
    return engine::EncodePng(t);
}

// Holds seven entries, a number that EveryKindBecomesItsEngineObject checks, so an entry added
// here changes that test. The names inside the sprite, prefab and particle entries must match the
// names of the entries they point to.
std::vector<std::uint8_t> MixedBundle() {
    engine::AssetBundleWriter w;
    w.Add("fx/glow", AssetKind::Texture, Png(8, 4));
    // The sprite covers 4 x 4 of the 8 x 4 texture, so a test can tell its rect from the full
    // texture size.
    engine::SpriteRecord sprite{"fx/glow", engine::Rect(0, 0, 4, 4), {0.5f, 0}};
    w.Add("fx/spark", AssetKind::Sprite, sprite.Encode());
    w.Add("notes", AssetKind::TextAsset, Bytes("hello"));
    // 800 samples at 8000 per second make a clip of 0.1 seconds.
    w.Add("sfx/click", AssetKind::AudioClip, testing_support::MakeWav(1, 8000, 800));
    w.Add("Atlas", AssetKind::DataObject, Bytes(R"({"atlasNames": ["ui"]})"));
    w.Add("ui/Box", AssetKind::Prefab, Bytes(R"({"name": "Box", "components": [{"type": "AudioSource",
        "fields": {"clip": {"asset": "sfx/click", "kind": "audio"}}}]})"));
    // The renderer names its material "Glow", which is looked up in the template's own materials
    // table; that material in turn names the bundle's texture entry.
    w.Add("Particle_00012", AssetKind::ParticleTemplate, Bytes(R"({
        "materials": {"Glow": {"shader": "Particles/Additive", "mainTexture": {"asset": "fx/glow"}}},
        "root": {"name": "Fx", "components": [
            {"type": "ParticleSystem", "fields": {"startDelay": 0.5, "duration": 2, "loop": false}},
            {"type": "ParticleSystemRenderer", "fields": {"materials": [{"material": "Glow"}]}}]}})"));
    return w.Build();
}

class BundleAssetsTest : public testing_support::EngineTest {};

// The texture and the clip are loaded first and kept, so that the later checks can compare the
// pointers reached through the sprite, the prefab and the particle material with them.
TEST_F(BundleAssetsTest, EveryKindBecomesItsEngineObject) {
    std::string error;
    auto assets = engine::BundleAssets::LoadFromMemory(MixedBundle(), error);
    ASSERT_NE(assets, nullptr) << error;

    auto* texture = assets->Load<engine::Texture2D>("fx/glow", AssetKind::Texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->GetPixel32(1, 1).r, 200);
    auto* sprite = assets->Load<engine::Sprite>("fx/spark", AssetKind::Sprite);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), texture);  // the same texture object, not a second copy
    EXPECT_FLOAT_EQ(sprite->rect().width, 4);
    EXPECT_FLOAT_EQ(sprite->pivot().y, 0);
    EXPECT_EQ(assets->Load<engine::TextAsset>("notes", AssetKind::TextAsset)->text(), "hello");
    auto* clip = assets->Load<engine::AudioClip>("sfx/click", AssetKind::AudioClip);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    EXPECT_EQ(assets->Load<engine::DataObject>("Atlas", AssetKind::DataObject)->json()["atlasNames"][0], "ui");

    auto* box = assets->Load<engine::Prefab>("ui/Box", AssetKind::Prefab);
    ASSERT_NE(box, nullptr);
    auto* source = engine::Instantiate(*box)->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    // The clip field was only a name in the prefab's JSON; on the new instance it must hold the
    // object that the direct load returned.
    EXPECT_EQ(source->clip.Get(), clip);

    auto* fx = assets->Load<engine::Prefab>("Particle_00012", AssetKind::ParticleTemplate);
    ASSERT_NE(fx, nullptr);
    engine::GameObject* instance = engine::Instantiate(*fx);
    auto* ps = instance->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // One sum covers two fields: 0.5 delay plus 2 duration. If either were not read from the
    // template, the total would normally differ.
    EXPECT_FLOAT_EQ(ps->startDelay + ps->duration, 2.5f);
    auto* renderer = instance->GetComponent<engine::ParticleSystemRenderer>();
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    // The shared material is checked before material() is called, because that call hands out a
    // material of its own, recognisable by the suffix in its name.
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture(), texture);
    EXPECT_EQ(renderer->material()->name(), "Glow (Instance)");

    // The kind is part of the lookup: "notes" exists, but as a text asset.
    EXPECT_EQ(assets->LoadAsset("notes", AssetKind::Prefab), nullptr);
    EXPECT_EQ(assets->LoadAllAssets().size(), 7u);
}

TEST_F(BundleAssetsTest, ReleasedBundleKeepsTakenAssetsUsable) {
    std::string error;
    auto assets = engine::BundleAssets::LoadFromMemory(MixedBundle(), error);
    auto* text = assets->Load<engine::TextAsset>("notes", AssetKind::TextAsset);
    assets->Unload();
    EXPECT_EQ(text->text(), "hello");
    // The text is read again after a frame has run, so that a cleanup put off until the frame
    // would show up too.
    Frames(1);
    EXPECT_EQ(text->text(), "hello");
    // This clip was not loaded before Unload(), so it would have to come from the released bundle.
    // The result is null and an error that names the entry.
    EXPECT_EQ(assets->LoadAsset("sfx/click", AssetKind::AudioClip), nullptr);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "sfx/click"));
}

TEST_F(BundleAssetsTest, LoadsOverFramesCanBeAwaitedByARoutine) {
    std::string error;
    auto assets = engine::BundleAssets::LoadFromMemory(MixedBundle(), error);
    std::vector<engine::Object*> got;
    engine::Object* one = nullptr;
    // The coroutine reaches its captures through the lambda object, so `routine` must outlive the
    // frames that resume it. Calling a temporary lambda here would leave it with dangling
    // references.
    auto routine = [&]() -> engine::Routine {
        auto all = assets->LoadAllAssetsAsync(AssetKind::Texture);
        // The result is read only after the yield, when the operation has finished. The cast
        // passes the operation to the runner as its base type.
        co_yield std::static_pointer_cast<engine::AsyncOperation>(all);
        got = all->allAssets();
        auto single = assets->LoadAssetAsync("notes", AssetKind::TextAsset);
        co_yield std::static_pointer_cast<engine::AsyncOperation>(single);
        one = single->asset();
    };
    engine->routines().Start(nullptr, routine());
    // Both loads must finish within these four frames; otherwise `got` stays empty or `one` stays
    // null and the checks below fail.
    Frames(4);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->name(), "fx/glow");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one, assets->LoadAsset("notes", AssetKind::TextAsset));  // the same object as a direct load
}

// The bundle itself is well formed and only the contents of its entries are bad, so the failures
// belong to the single loads: bytes that are no image, a sprite whose texture is absent, and JSON
// that ends early.
TEST_F(BundleAssetsTest, DamagedAssetsLogAndGiveNothing) {
    engine::AssetBundleWriter w;
    w.Add("broken", AssetKind::Texture, Bytes("not a png"));
    w.Add("orphan", AssetKind::Sprite, engine::SpriteRecord{"missing", engine::Rect(0, 0, 1, 1), {}}.Encode());
    w.Add("badjson", AssetKind::DataObject, Bytes("{"));
    std::string error;
    auto assets = engine::BundleAssets::LoadFromMemory(w.Build(), error);
    EXPECT_EQ(assets->LoadAsset("broken", AssetKind::Texture), nullptr);
    EXPECT_EQ(assets->LoadAsset("orphan", AssetKind::Sprite), nullptr);
    EXPECT_EQ(assets->LoadAsset("badjson", AssetKind::DataObject), nullptr);
    // Exactly one error per failed load; a second message for the sprite's missing texture would
    // break this count.
    EXPECT_EQ(log.Count(engine::LogType::Error), 3u);
}

}  // namespace
