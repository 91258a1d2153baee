// Peak memory (resident set) while the two queues install a large image
// pack and a large package, above the idle client, for several pack sizes:
// downloads stream to their file and unpacks read their file as they go,
// so the peak should not grow with the pack. Prints, last, the worst peak
// above idle as a ratio of the 16 MiB aim.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/NginxServer.h"
#include "common/TempDir.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/web/WebRequests.h"
#include "packs/CompressManager.h"
#include "packs/ZlibFilesPack.h"
#include "resources/LocalFiles.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSPackedLoad.h"
#include "resources/RMSWebLoad.h"
#include "scheduler/Coroutines.h"

namespace {

namespace fs = std::filesystem;
using RM = orv::OrvResourceManager;

// "VmRSS" or "VmHWM" of this process, in KiB.
long StatusKiB(const char* key) {
    // A line looks like "VmRSS:   20480 kB": the number is read after the colon, where stol skips
    // the blanks and stops at the unit. Gives -1 if no line starts with the key.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// Starts a new peak from the current resident set.
bool ResetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

// Random words hardly compress, so a pack stays about as large as its content. The size is also
// the seed, so the image and the bundle of one size hold the same bytes.
void WriteNoise(const fs::path& path, std::size_t mib) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(mib);
    // 131,072 words of 8 bytes. The block is refilled for each MiB, so writing 256 MiB needs no
    // more memory than writing 16.
    std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
    for (std::size_t i = 0; i < mib; ++i) {
        for (auto& word : block) word = random();
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
}

// Drives the engine by hand until done() holds, testing it before each round, so nothing runs if
// the work is already finished.
template <typename Done>
void Pump(engine::Engine& engine, Done done) {
    engine::WebRequestSystem& web = engine::WebRequests::Default();
    while (!done()) {
        // Polls the network for up to 30 ms between frames while requests are running; with none
        // running, the frame follows at once.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        while (web.RunningCount() > 0 && std::chrono::steady_clock::now() < until) web.Poll();
        engine.RunFrames(1, 1.0 / 30);
    }
}

}  // namespace

int main() {
    if (!testing_support::NginxServer::Available()) {
        std::fprintf(stderr, "bench_resources_memory: nginx or openssl is not installed\n");
        return 1;
    }
    testing_support::NginxServer server;
    testing_support::TempDir temp;
    // Each size is four times the one before, so a peak that grew with the pack would stand out.
    const std::size_t sizes[] = {16, 64, 256};
    const fs::path served = server.Root() / "live/v1";
    fs::create_directories(served / "ResourcesPacked");
    std::map<std::size_t, std::string> imageDigests;  // the list's digest of each unpacked image
    for (std::size_t mib : sizes) {
        const std::string tag = std::to_string(mib);
        WriteNoise(temp / ("image" + tag), mib);
        // Digested before compressing, because the install is given the digest of the unpacked
        // image and the plain file is deleted below.
        imageDigests[mib] = orv::LocalFileMD5(temp / ("image" + tag)).value_or("");
        orv::CompressManager::Compress((temp / ("image" + tag)).string(),
                                       (served / ("ResourcesPacked/big" + tag + ".jmg.lz4")).string());
        WriteNoise(temp / ("bundle" + tag), mib);
        fs::create_directories(served / "Android/BasePackage");
        // The entry is named "big" while the pack is named "pkg", so pkg16.zfp is expected to
        // install big16.bnd3d, which is the file checked later.
        orv::ZlibFilesPack::GeneratePackFromFiles((served / ("Android/BasePackage/pkg" + tag + ".zfp")).string(),
                                                  {{"big" + tag, (temp / ("bundle" + tag)).string()}});
        fs::remove(temp / ("image" + tag));
        fs::remove(temp / ("bundle" + tag));
    }
    orv::CompressManager::Dispose();

    engine::Settings settings;
    const fs::path data = temp / "persistent";
    // All client paths lie below the temporary folder, and the update address is the local server.
    // The settings must be complete here, as they are moved into the engine.
    settings.Set("paths.persistentData", data.string());
    settings.Set("paths.packagedResources", (temp / "streaming").string());
    settings.Set("paths.appData", (temp / "app").string());
    settings.Set("log.file", false);
    settings.Set("update.httpPath", server.Url("live/"));
    settings.Set("web.extraCaFile", server.CaFile().string());
    engine::Engine engine(std::move(settings), std::make_unique<engine::ManualClock>());
    // Has to match the v1 folder the packs were written to under the server's root.
    RM::resourceVersion = "v1";
    orv::CompressManager::SetRoutineStarter(orv::Coroutines::Starter());
    orv::CompressManager::SetPersistentDataPath(data.string());
    fs::create_directories(data);
    engine.RunFrames(3, 1.0 / 30);
    // The baseline is read after the packs are built and three frames have run, and before any
    // download.
    const long idle = StatusKiB("VmRSS");
    std::printf("idle client: %.1f MiB resident\n", idle / 1024.0);

    double worst = 0;
    for (std::size_t mib : sizes) {
        const std::string tag = std::to_string(mib);
        const fs::path lz4 = served / ("ResourcesPacked/big" + tag + ".jmg.lz4");
        const fs::path zfp = served / ("Android/BasePackage/pkg" + tag + ".zfp");

        // The kernel's high-water mark only rises by itself, so without a reset a small install
        // would report the peak of an earlier, larger one.
        if (!ResetPeak()) std::fprintf(stderr, "cannot reset the peak; figures include earlier runs\n");
        // The size is that of the compressed file to download, while the digest is that of the
        // image after unpacking.
        const orv::PackedResourceInfo info{"Big.dat", "big" + tag + ".jmg", (data / ("big" + tag + ".jmg")).string(),
                                           (data / ("big" + tag + ".jmg.lz4")).string(),
                                           static_cast<int>(fs::file_size(lz4)), imageDigests[mib]};
        orv::RMSPackedLoad::Download(info, RM::GetResourcePackedPath("big" + tag + ".jmg.lz4"));
        Pump(engine, [] { return orv::RMSPackedLoad::packedDownloadDone(); });
        // KiB to MiB above idle: a peak of 61,440 KiB over an idle 40,960 KiB gives 20.0.
        const double image = (StatusKiB("VmHWM") - idle) / 1024.0;

        // Starts the package's own peak, so that it does not take over the image's.
        ResetPeak();
        orv::BundleInfo bundle;
        bundle.name = "pkg" + tag;
        bundle.size = static_cast<std::int64_t>(fs::file_size(zfp));
        // The callback holds this by reference, so Pump has to finish the install before the
        // variable goes out of scope.
        bool recorded = false;
        orv::RMSWebLoad::Download(bundle, RM::GetBasePackagePath(bundle.name + ".zfp"),
                                  (data / (bundle.name + ".zfp")).string(), true,
                                  [&](const orv::BundleInfo&) { recorded = true; });
        Pump(engine, [] { return orv::RMSWebLoad::done(); });
        const double package = (StatusKiB("VmHWM") - idle) / 1024.0;
        // Peaks only mean something if the installs took place: both unpacked files must have the
        // full size, 16 << 20 or 16,777,216 bytes for the smallest, and the package must have been
        // recorded.
        const bool installed = fs::file_size(data / ("big" + tag + ".jmg")) == mib << 20 && recorded &&
                               fs::file_size(data / ("big" + tag + ".bnd3d")) == mib << 20;
        std::printf("%4zu MiB: image pack peak %+.1f MiB, package peak %+.1f MiB above idle%s\n", mib, image, package,
                    installed ? "" : " (NOT INSTALLED)");
        worst = std::max({worst, image, package});
        // Removes the installed files so that disk use does not add up over the sizes.
        fs::remove(data / ("big" + tag + ".jmg"));
        fs::remove(data / ("big" + tag + ".bnd3d"));
    }
    orv::Coroutines::ResetForTests();
    // A worst peak of 12 MiB above idle prints 0.75; above 1.00 the aim is missed.
    std::printf("ratio worst peak above idle / 16 MiB aim: %.2f\n", worst / 16.0);
    return 0;
}
