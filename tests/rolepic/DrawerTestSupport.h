// A UI element with a raw image and a drawer over archives of the sample
// set (package 1) and a small body with a 4-frame animation (package 2),
// and helpers that wait for atlas workers and run the delivering frames.
#pragma once

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/RawImage.h"
#include "rolepic/JmaIndex.h"
#include "rolepic/JmpAtlasMakerComponent.h"
#include "rolepic/JmpDrawer.h"
#include "rolepic/JmpWriter.h"
#include "rolepic/JmxaWriter.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/SampleCharacters.h"
#include "rolepic/TexturePool.h"

namespace rolepic_test {

inline constexpr uint16_t kFourFrameBody = 7;  // animation 8: four frames of heights 10, 11, 12, 13

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The sample set as package 1, made once for all tests.
inline const std::vector<uint8_t>& SampleArchive() {
    static const std::vector<uint8_t> archive = [] {
        std::vector<orv::tools::JmxaEntry> entries;
        for (const auto& p : orv::tools::MakeSampleCharacterSet())
            entries.push_back({p.filedPart(), p.picId, p.jmpData, p.jxtData});
        return orv::tools::WriteJmxa(1, entries);
    }();
    return archive;
}

inline void ResetRolepicStatics() {
    orv::JmpAtlasMakerComponent::ResetForTests();
    orv::RolePicManager::Reset();
    orv::TexturePool::Reset();
}

// Writes both archives into <folder>/Jma and reads their indexes.
inline void InstallArchives(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "Jma");
    WriteFile(folder / "Jma" / orv::JmaFileName(1), SampleArchive());
    orv::tools::JmpWriter w;
    for (int f = 0; f < 4; ++f) w.AddFrame(8, orv::tools::MakeFrame(20, 20, 2, 2, 6, 10 + f, 20));
    WriteFile(folder / "Jma" / orv::JmaFileName(2),
              orv::tools::WriteJmxa(2, {{orv::ERolePart::Body, kFourFrameBody, w.JmpData(), w.JxtData()}}));
    orv::RolePicManager::SetPersistentDataPath(folder);
    orv::RolePicManager::Init();
}

// Waits until every queued atlas worker has finished (no frame runs).
inline void WaitForWorkers() {
    auto& maker = orv::JmpAtlasMaker::instance();
    for (int i = 0; i < 60000 && maker.doneCount() < maker.pendingCount(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

inline orv::JmpDrawer::PartIds SampleIds() {
    namespace ids = orv::tools::sample_ids;
    return {ids::Body, ids::Hair, ids::Helm, ids::Wrist, ids::Boots, ids::Clothes, ids::Equip, ids::Weapon, ids::Cape};
}

class DrawerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetRolepicStatics();
        InstallArchives(dir / "persistent");
        element = MakeElement("Role");
        rawImage = element->GetComponent<engine::RawImage>();
        rect = element->GetComponent<engine::RectTransform>();
        drawer = element->AddComponent<orv::JmpDrawer>();
    }
    void TearDown() override {
        ResetRolepicStatics();
        EngineTest::TearDown();
    }
    static engine::GameObject* MakeElement(const std::string& name) {
        auto* object = engine::GameObject::Create(name, true);
        object->AddComponent<engine::RawImage>();
        return object;
    }

    // Waits for the queued workers, then runs one frame (one delivery).
    void WaitAndDeliverOne(double step = 0.1) {
        WaitForWorkers();
        Frames(1, step);
    }
    void DeliverAll() {
        while (orv::JmpAtlasMaker::instance().pendingCount() > 0) WaitAndDeliverOne();
    }

    engine::GameObject* element = nullptr;
    engine::RawImage* rawImage = nullptr;
    engine::RectTransform* rect = nullptr;
    orv::JmpDrawer* drawer = nullptr;
};

}  // namespace rolepic_test
