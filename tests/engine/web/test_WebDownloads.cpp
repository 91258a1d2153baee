// Downloads that turn into something: files on disk, textures, bundles.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/TempDir.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/web/WebTestSupport.h"

using engine::WebRequest;
using engine::WebRequestResult;
using engine::WebRequestSystem;

namespace {

class WebDownloadTest : public web_test::WebServerTest {};

// A file that cannot be opened reads as an empty string, so tests that care whether a file exists
// ask for that separately.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// AddressSanitizer keeps freed memory in quarantine, so the process peak
// says nothing there; the request's own high-water mark is still checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakRssMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The check sits in a nested #if because a preprocessor without __has_feature could not parse its
// call form in the same condition as the defined() test.
constexpr bool kPeakRssMeaningful = false;
#else
constexpr bool kPeakRssMeaningful = true;
#endif
#else
constexpr bool kPeakRssMeaningful = true;
#endif

// The peak never falls during the life of the process, so the difference between two readings
// shows only growth beyond everything that ran before. Linux reports it in KiB.
long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(WebDownloadTest, LargeBodyStreamsToFileWithBoundedMemory) {
    // 64 MiB, written below as 1024 blocks of 64 KiB.
    constexpr std::size_t kSize = 64u << 20;
    {
        // Written in pieces so the fixture itself does not raise the peak.
        std::ofstream out(Server().Root() / "large.bin", std::ios::binary);
        std::string block(1 << 16, '\0');
        for (std::size_t i = 0; i < kSize / block.size(); ++i) {
            // One byte in every 4096 carries the block number, so neighbouring blocks differ and a
            // lost, repeated or swapped one breaks the comparison at the end. The number wraps
            // after 256 blocks.
            for (std::size_t j = 0; j < block.size(); j += 4096) block[j] = static_cast<char>(i);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    testing_support::TempDir local;
    const auto target = local / "large.bin";
    WebRequestSystem web(TrustingSettings());
    auto request = WebRequest::Get(Server().Url("large.bin"));
    request->SetDownloadFile(target);
    // Read after the large file has been written and just before sending, so that only the
    // transfer counts.
    const long peakBefore = PeakRssKiB();
    web.Send(request);
    float lastProgress = 0;
    bool progressWentBack = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Progress has to be looked at after each poll, hence a loop of its own. If the time runs out
    // the loop simply ends, and the result check below fails instead of the test hanging.
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) {
        web.Poll();
        progressWentBack |= request->Progress() < lastProgress;
        lastProgress = request->Progress();
    }
    ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    // This must be read before the files are compared: ReadFile loads both 64 MiB files into
    // memory and would raise the peak itself.
    const long peakGrowthKiB = PeakRssKiB() - peakBefore;
    RecordProperty("peak_rss_growth_kib", std::to_string(peakGrowthKiB));
    RecordProperty("body_buffer_high_water", std::to_string(request->BodyBufferHighWater()));
    EXPECT_FALSE(progressWentBack);
    EXPECT_EQ(request->DownloadedBytes(), kSize);
    // The body went to disk, so none of it is kept in the request.
    EXPECT_TRUE(request->Bytes().empty());
    // At most 1 MiB may wait in memory, 1/64 of the body, so holding back the whole download would
    // fail here even where the process peak is not checked.
    EXPECT_LE(request->BodyBufferHighWater(), 1u << 20);
    if (kPeakRssMeaningful) {
        EXPECT_LT(peakGrowthKiB, 16 * 1024) << "peak RSS grew by " << peakGrowthKiB << " KiB";
    }
    EXPECT_EQ(std::filesystem::file_size(target), kSize);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two 64 MiB strings.
    EXPECT_TRUE(ReadFile(target) == ReadFile(Server().Root() / "large.bin"));
    EXPECT_FALSE(std::filesystem::exists(local / "large.bin.part"));
    // The server and its folder are shared by the whole suite, so the large file is taken away
    // again.
    std::filesystem::remove(Server().Root() / "large.bin");
}

TEST_F(WebDownloadTest, FailedFileDownloadKeepsTheOldFileAndLeavesNoPart) {
    testing_support::TempDir local;
    const auto target = local / "list.dat";
    { std::ofstream(target) << "old list"; }
    WebRequestSystem web(TrustingSettings());
    auto request = WebRequest::Get(Server().StatusUrl(404));
    request->SetDownloadFile(target);
    web.SendBlocking(request);
    EXPECT_TRUE(request->IsHttpError());
    // The error page's body must not end up in the target either.
    EXPECT_EQ(ReadFile(target), "old list");
    EXPECT_FALSE(std::filesystem::exists(local / "list.dat.part"));

    // The address answers 404 here too, but the folder for the target does not exist. The failed
    // write is what gets reported, as a data processing error and not as an HTTP error.
    auto unwritable = WebRequest::Get(Server().StatusUrl(404));
    unwritable->SetDownloadFile(local / "no-such-folder" / "x.dat");
    web.SendBlocking(unwritable);
    EXPECT_EQ(unwritable->Result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(unwritable->Error().find("Failed writing received data to disk"), std::string::npos);
}

TEST_F(WebDownloadTest, DirectFileDownloadWritesOnlyItsPathAndShowsEveryChunk) {
    std::string body(200000, '\0');
    // The step of 7 runs through all 256 byte values before repeating, zero bytes included, so
    // text handling or a cut at a zero would show.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
    Server().AddFile("direct.bin", body);
    testing_support::TempDir local;
    const auto target = local / "direct.bin.staged";
    WebRequestSystem web(TrustingSettings());
    auto request = WebRequest::Get(Server().Url("direct.bin"));
    // With false the data goes straight to the given path, without a .part file beside it.
    request->SetDownloadFile(target, false);
    std::string seen;
    // The observer gets the body piece by piece; joined in order of arrival the pieces must equal
    // the whole. It writes to a local string, which outlives the blocking call.
    request->SetBodyObserver([&](const std::uint8_t* data, std::size_t size) {
        seen.append(reinterpret_cast<const char*>(data), size);
    });
    web.SendBlocking(request);
    ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
    EXPECT_TRUE(seen == body);
    EXPECT_TRUE(ReadFile(target) == body);
    // Exactly one entry in the folder means that no temporary file was left next to the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local.path()), std::filesystem::directory_iterator()), 1);

    // A failed direct download leaves nothing under its path.
    auto failed = WebRequest::Get(Server().StatusUrl(404));
    failed->SetDownloadFile(local / "missing.staged", false);
    web.SendBlocking(failed);
    EXPECT_TRUE(failed->IsHttpError());
    EXPECT_FALSE(std::filesystem::exists(local / "missing.staged"));
}

// The last pixel has low colour values at alpha 128, so a decoder that multiplied colour by alpha
// would be noticed: 10 would come back as 5.
engine::TextureData Checker() {
    // 3x2, bottom row red/green/blue, top row white/black/half-transparent.
    engine::TextureData t;
    t.width = 3;
    t.height = 2;
    t.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 10, 20, 30, 128};
    return t;
}

TEST_F(WebDownloadTest, TextureDownloadsDecodeToBottomUpRgba) {
    const auto png = engine::EncodePng(Checker());
    ASSERT_FALSE(png.empty());
    Server().AddFile("tex.png", std::string(png.begin(), png.end()));
    engine::TextureData big;
    big.width = 16;
    big.height = 8;
    big.pixels.assign(16 * 8 * 4, 0);
    for (std::size_t i = 0; i < big.pixels.size(); i += 4) big.pixels[i + 3] = 255;
    // Rows are stored from the bottom up, so the first half of the bytes is rows 0 to 3. Only the
    // first byte of each pixel is set, leaving green and blue at 0.
    for (std::size_t i = 0; i < big.pixels.size() / 2; i += 4) big.pixels[i] = 250;  // bottom half red
    const auto jpeg = engine::EncodeJpeg(big, 95);
    ASSERT_FALSE(jpeg.empty());
    Server().AddFile("tex.jpg", std::string(jpeg.begin(), jpeg.end()));
    Server().AddFile("not-a-picture.png", "definitely not a picture");

    WebRequestSystem web(TrustingSettings());
    auto pngRequest = WebRequest::GetTexture(Server().Url("tex.png"));
    web.SendBlocking(pngRequest);
    ASSERT_EQ(pngRequest->Result(), WebRequestResult::Success) << pngRequest->Error();
    ASSERT_NE(pngRequest->Texture(), nullptr);
    EXPECT_EQ(pngRequest->Texture()->width, 3);
    EXPECT_EQ(pngRequest->Texture()->height, 2);
    EXPECT_EQ(pngRequest->Texture()->pixels, Checker().pixels);

    auto jpegRequest = WebRequest::GetTexture(Server().Url("tex.jpg"));
    web.SendBlocking(jpegRequest);
    ASSERT_EQ(jpegRequest->Result(), WebRequestResult::Success) << jpegRequest->Error();
    const auto& decoded = *jpegRequest->Texture();
    EXPECT_EQ(decoded.width, 16);
    EXPECT_EQ(decoded.height, 8);
    // JPEG is lossy, so limits are used instead of exact values, and rows 1 and 6 keep away from
    // the colour edge between rows 3 and 4.
    EXPECT_GT(decoded.Pixel(8, 1)[0], 200) << "the bottom half stays at the bottom";
    EXPECT_LT(decoded.Pixel(8, 6)[0], 60);

    auto broken = WebRequest::GetTexture(Server().Url("not-a-picture.png"));
    web.SendBlocking(broken);
    // The transfer itself works; the failure comes from decoding, so it is a data processing error
    // and no texture is set.
    EXPECT_EQ(broken->Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(broken->Texture(), nullptr);
    EXPECT_NE(broken->Error().find("Failed to decode texture"), std::string::npos);
}

TEST_F(WebDownloadTest, AssetBundleLoadsFromHttpsAndFromFileAddresses) {
    engine::AssetBundleWriter writer;
    writer.Add("config", engine::AssetKind::DataObject, std::vector<std::uint8_t>{'{', '}'});
    const auto bytes = writer.Build();
    Server().AddFile("Android/Resources/ui.bnd3d", std::string(bytes.begin(), bytes.end()));
    testing_support::TempDir local;
    writer.WriteFile(local / "ui.bnd3d");
    // One byte short at the end: the server delivers this file completely, so only opening the
    // bundle can reveal the damage.
    Server().AddFile("broken.bnd3d", std::string(bytes.begin(), bytes.end() - 1));

    WebRequestSystem web(TrustingSettings());
    // Both kinds of address go through the same request type and must give the same bundle.
    for (const std::string& url : {Server().Url("Android/Resources/ui.bnd3d"), "file://" + (local / "ui.bnd3d").string()}) {
        SCOPED_TRACE(url);
        auto request = web.Send(WebRequest::GetAssetBundle(url));
        // RunFrames returns -1 when the request does not finish in time, so any count from 0 up
        // means it is done.
        ASSERT_GE(RunFrames(web, *request), 0);
        ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
        ASSERT_NE(request->Bundle(), nullptr);
        const auto* entry = request->Bundle()->Find("config", engine::AssetKind::DataObject);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(request->Bundle()->ReadBytes(*entry), (std::vector<std::uint8_t>{'{', '}'}));
    }

    auto missing = WebRequest::GetAssetBundle("file://" + (local / "absent.bnd3d").string());
    web.SendBlocking(missing);
    // An absent local file counts as a network error, like a server that cannot be reached, since
    // there is no HTTP status to report.
    EXPECT_TRUE(missing->IsNetworkError());
    EXPECT_NE(missing->Error().find("Couldn't open file"), std::string::npos) << missing->Error();

    auto truncated = WebRequest::GetAssetBundle(Server().Url("broken.bnd3d"));
    web.SendBlocking(truncated);
    // A bundle that arrived but cannot be opened is a data processing error, and the request holds
    // no partial bundle.
    EXPECT_EQ(truncated->Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(truncated->Bundle(), nullptr);
}

}  // namespace
