/*
 * Drives a pack from its raw bytes or its file to finished entries, leaving the decoding itself to
 * derived classes. The index is collected and parsed first; then a loop picks the current entry by
 * mDecompressCount, gathers its bytes, has them decoded and only then moves the count on. Routines
 * and the one-call forms share these counters and buffers, so only one pack can be in progress.
 * Each run has a token that stops its routines, and a generation number reveals a Dispose that
 * happened while a routine was waiting.
 */
#include "packs/CompressBase.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "packs/EntryPath.h"
#include "packs/PackError.h"

namespace orv {

CompressBase::CompressBase() : mHeadInfoBuffer(HEAD_INFO_BUFFER_SIZE), mBuffer(BUFFER_SIZE) {}

CompressBase::~CompressBase() = default;

uint8_t* CompressBase::TransferBuffer() {
    // Dispose frees the buffer, so it is grown again on the next use.
    if (mBuffer.size() < static_cast<size_t>(BUFFER_SIZE)) mBuffer.resize(BUFFER_SIZE);
    return mBuffer.data();
}

void CompressBase::ThrowIfDisposedSince(uint64_t generation) const {
    // Dispose between frames drops the entry records: the rest of the pack
    // is lost, which must not read as a finished pack.
    if (generation != mGeneration) throw PackError("The unpacker was disposed while a pack was unpacked");
}

// Ends a run on every way out of the routine that owns it, also when the
// routine's frame is dropped before its end.
class CompressBase::RunScope {
public:
    // Holds a reference to the base, which must therefore outlive the routine's frame.
    RunScope(CompressBase& base, std::shared_ptr<PackRun> run) : base_(base), run_(std::move(run)) {}
    ~RunScope() { End(); }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    void End() {
        if (run_) base_.EndRun(run_);
        // Makes a second End harmless: the destructor also calls it after an explicit End.
        run_.reset();
    }

private:
    CompressBase& base_;
    std::shared_ptr<PackRun> run_;
};

std::shared_ptr<CompressBase::PackRun> CompressBase::BeginRun() {
    // The older routine may still be suspended. It sees the flag later, and its own EndRun then
    // finds that run_ is another run and leaves the new counters alone.
    if (run_) run_->stopped = true;  // one pack at a time: the older one ends here
    // A pack dropped by its runner may have left its counters and its
    // entry buffer behind.
    Clear();
    mDataWirte.reset();
    run_ = std::make_shared<PackRun>();
    return run_;
}

void CompressBase::EndRun(const std::shared_ptr<PackRun>& run) {
    run->stopped = true;
    // A newer pack, or Dispose, has replaced this run, so the shared state is no longer its to
    // clear.
    if (run_ != run) return;
    run_.reset();
    Clear();
    mDataWirte.reset();
}

void CompressBase::Dispose() {
    if (run_) run_->stopped = true;
    run_.reset();
    // Routines compare this with the value they took at their start.
    ++mGeneration;
    // Swapping with an empty vector releases the memory, which clear() would not do. Code that
    // uses these buffers later must resize them first.
    std::vector<uint8_t>().swap(mHeadInfoBuffer);
    std::vector<uint8_t>().swap(mBuffer);
    mZPackHeader = ZPackHeader{};
    mZFileInfoAy.reset();
    mDataWirte.reset();
    mHeadInfoSize = 0;
    mfrcvsz = 0;
    mDecompressCount = 0;
}

// mHeadInfoSize is also the write position in the index buffer, so without this reset the next
// index would be appended to the old one.
void CompressBase::Clear() {
    mHeadInfoSize = 0;
    mfrcvsz = 0;
    mDecompressCount = 0;
}

float CompressBase::GetDecompressProgress() const {
    if (!mZFileInfoAy || mZFileInfoAy->empty()) return 0.0f;
    // With 3 of 4 entries finished this gives 0.75. Clear keeps the records but zeroes the count,
    // so progress falls back to 0 when a pack ends.
    return static_cast<float>(mDecompressCount) / static_cast<float>(mZFileInfoAy->size());
}

namespace {
void CheckRange(std::span<const uint8_t> data, int64_t off, int64_t len) {
    // Subtracting off from the size avoids overflow in off + len: for 100 bytes, off 90 with len
    // 20 is refused because only 10 remain.
    if (off < 0 || len < 0 || off > static_cast<int64_t>(data.size()) ||
        len > static_cast<int64_t>(data.size()) - off) {
        throw PackError("Pack read range lies outside the pack data");
    }
}
}  // namespace

// May be called repeatedly with successive pieces of a pack; the index bytes add up in
// mHeadInfoBuffer until it can be parsed.
std::optional<CompressBase::FileRange> CompressBase::ReadInfoStep(std::span<const uint8_t> data, int64_t off,
                                                                  int64_t len) {
    CheckRange(data, off, len);
    if (mHeadInfoBuffer.size() < HEAD_INFO_BUFFER_SIZE) mHeadInfoBuffer.resize(HEAD_INFO_BUFFER_SIZE);
    int64_t n = std::min<int64_t>(HEAD_INFO_BUFFER_SIZE - mHeadInfoSize, len);
    if (n > 0) std::memcpy(mHeadInfoBuffer.data() + mHeadInfoSize, data.data() + off, static_cast<size_t>(n));
    // Index bytes held before this call, needed to work out where the index ends within this
    // piece.
    int64_t h = mHeadInfoSize;
    mHeadInfoSize += static_cast<int32_t>(n);

    mZFileInfoAy = mZPackHeader.ReadInfos(mHeadInfoBuffer, 0, mHeadInfoSize);
    if (mZFileInfoAy) {
        // Entry data starts right after the index. A pack whose data after
        // the index is empty still has its empty entries written.
        int64_t infosSize = mZPackHeader.infosSize;
        // With infosSize 300, 200 bytes held earlier and a new piece of 500 at off 0, entry data
        // starts at 0 + 300 - 200 = 100 and is 200 + 500 - 300 = 400 bytes long.
        if (h + len >= infosSize) return FileRange{off + infosSize - h, h + len - infosSize};
        return std::nullopt;
    }
    // The buffer is full and still holds no complete index, so more data could not help.
    if (mHeadInfoSize >= HEAD_INFO_BUFFER_SIZE) throw PackError(pack_errors::kInfoError);
    return std::nullopt;
}

bool CompressBase::EntriesLeft() const {
    // Also false after Dispose, which drops the records. Loops that wait between entries must
    // therefore check the generation, or they would end as if finished.
    return mZFileInfoAy && mDecompressCount < static_cast<int32_t>(mZFileInfoAy->size());
}

std::string CompressBase::CurrentEntryPath() {
    const ZFileInfo& info = (*mZFileInfoAy)[static_cast<size_t>(mDecompressCount)];
    mExtension = info.name == RESOURCES_LIST_FILENAME ? DAT_FORMAT : RESOURCES_EXTENSION;
    return packs::PrepareEntryFile(SavePath, info.name, mExtension);
}

// Advances off and len past the bytes taken, so the next call starts at the following entry. The
// returned view points into data or mDataWirte and must not be used after FinishEntry.
CompressBase::EntryWork CompressBase::NextEntry(std::span<const uint8_t> data, int64_t& off, int64_t& len) {
    const ZFileInfo& info = (*mZFileInfoAy)[static_cast<size_t>(mDecompressCount)];
    EntryWork work;
    work.path = CurrentEntryPath();

    if (!mDataWirte) mDataWirte.emplace();
    // Bytes the entry still lacks, allowing for those gathered earlier.
    int64_t need = static_cast<int64_t>(info.cmpSize) - mfrcvsz;
    int64_t take = std::min(len, need);
    const uint8_t* from = data.data() + off;
    if (mfrcvsz == 0 && take == need) {
        work.bytes = std::span<const uint8_t>(from, static_cast<size_t>(take));  // whole entry in place
    } else {
        mDataWirte->insert(mDataWirte->end(), from, from + take);
        work.bytes = *mDataWirte;
    }
    off += take;
    len -= take;
    mfrcvsz += static_cast<int32_t>(take);
    // For example, an entry of 1000 bytes with 600 left in the data stops here with mfrcvsz at
    // 600.
    if (mfrcvsz < info.cmpSize) {
        throw PackError("Pack data ends inside entry \"" + info.name + "\"");
    }
    return work;
}

// Call only after the entry was decoded: it drops the gathered bytes and makes the next record
// current.
void CompressBase::FinishEntry() {
    mDataWirte.reset();
    mfrcvsz = 0;
    ++mDecompressCount;
}

engine::Routine CompressBase::ReadInfo(std::span<const uint8_t> data, int64_t off, int64_t len) {
    // The pack this step belongs to (none when called on its own): its
    // token stops the nested routine along with it.
    const std::shared_ptr<const packs::StopToken> run = run_;
    std::optional<FileRange> files = ReadInfoStep(data, off, len);
    // The index is still incomplete; the bytes collected so far stay for a later call.
    if (!files) co_return;
    auto outcome = std::make_shared<packs::RoutineOutcome>();
    co_yield packs::Launch(ReadFile(data, files->off, files->len), starter_, outcome, run);
    // A failure in the nested routine arrives through the shared outcome and has to be rethrown
    // here.
    outcome->ThrowIfFailed();
}

engine::Routine CompressBase::ReadFile(std::span<const uint8_t> data, int64_t off, int64_t len) {
    const std::shared_ptr<const packs::StopToken> run = run_;
    CheckRange(data, off, len);
    const uint64_t generation = mGeneration;
    while (EntriesLeft()) {
        EntryWork work = NextEntry(data, off, len);
        auto outcome = std::make_shared<packs::RoutineOutcome>();
        co_yield packs::Launch(DecompressEntry(work.bytes, work.path), starter_, outcome, run);
        // Must come before FinishEntry, which would otherwise raise the count that Dispose has
        // just zeroed.
        ThrowIfDisposedSince(generation);
        outcome->ThrowIfFailed();
        FinishEntry();
    }
}

engine::Routine CompressBase::DataReadAndDeCompress(std::vector<uint8_t> downloadData) {
    // Checked before BeginRun, so this error does not stop a pack already in progress.
    if (persistentDataFolder_.empty()) throw PackError("The persistent data folder is not set");
    SavePath = persistentDataFolder_ + "/";
    std::shared_ptr<PackRun> run = BeginRun();
    // The run owns the bytes and the nested routines hold the run, so their spans stay valid even
    // if this frame goes first.
    run->bytes = std::move(downloadData);
    RunScope scope(*this, run);
    const uint64_t generation = mGeneration;
    auto outcome = std::make_shared<packs::RoutineOutcome>();
    co_yield packs::Launch(ReadInfo(run->bytes, 0, static_cast<int64_t>(run->bytes.size())), starter_, outcome,
                           run);
    // The next pack starts from clean counters whether or not this one failed.
    scope.End();
    ThrowIfDisposedSince(generation);
    outcome->ThrowIfFailed();
}

engine::Routine CompressBase::UnpackFile(std::string packPath, std::string saveFolder) {
    SavePath = saveFolder;
    std::shared_ptr<PackRun> run = BeginRun();
    RunScope scope(*this, run);
    const uint64_t generation = mGeneration;
    // Records of an earlier pack would otherwise still show in FileInfos() if this file turns out
    // too short.
    mZFileInfoAy.reset();
    mZPackHeader = ZPackHeader{};
    packs::FileSource file(packPath);

    // The index: its first 8 bytes tell its size, then the rest is read.
    if (mHeadInfoBuffer.size() < HEAD_INFO_BUFFER_SIZE) mHeadInfoBuffer.resize(HEAD_INFO_BUFFER_SIZE);
    mHeadInfoSize = static_cast<int32_t>(file.Read(mHeadInfoBuffer.data(), std::min<uint64_t>(8, file.Remaining())));
    if (mHeadInfoSize < 8) co_return;
    mZPackHeader.ReadInfos(mHeadInfoBuffer, 0, mHeadInfoSize);  // checks infosSize
    // Needs infosSize between 8 and HEAD_INFO_BUFFER_SIZE: a smaller value would wrap around here
    // and a larger one would overrun the buffer. An infosSize of 300 leaves 292 bytes to read.
    const auto rest = static_cast<size_t>(mZPackHeader.infosSize - 8);
    if (file.Remaining() < rest) co_return;  // shorter than its index: nothing to unpack
    if (file.Read(mHeadInfoBuffer.data() + 8, rest) != rest) throw PackError("Cannot read \"" + packPath + "\"");
    mHeadInfoSize += static_cast<int32_t>(rest);
    mZFileInfoAy = mZPackHeader.ReadInfos(mHeadInfoBuffer, 0, mHeadInfoSize);

    while (EntriesLeft()) {
        const ZFileInfo& info = (*mZFileInfoAy)[static_cast<size_t>(mDecompressCount)];
        std::string path = CurrentEntryPath();
        const auto size = static_cast<uint64_t>(info.cmpSize);
        // SliceSource silently shortens itself to what is left, so a truncated entry has to be
        // caught before the slice is made.
        if (file.Remaining() < size) throw PackError("Pack data ends inside entry \"" + info.name + "\"");
        // The slice reads from `file` itself, so the next entry begins where this decoding left
        // off. `info` points into records that Dispose may drop meanwhile and is not used after
        // this step.
        co_yield DecompressEntry(std::make_unique<packs::SliceSource>(file, size), std::move(path));
        // Dispose also sets run->stopped, so this check goes first to report the right cause.
        ThrowIfDisposedSince(generation);
        // The counters belong to a newer pack now.
        if (run->stopped) throw PackError("Unpacking was stopped: another pack was started");
        FinishEntry();
    }
}

void CompressBase::ReadInfoTest(std::span<const uint8_t> data, int64_t off, int64_t len) {
    if (std::optional<FileRange> files = ReadInfoStep(data, off, len))
        ReadFileTest(data, files->off, files->len);
}

void CompressBase::ReadFileTest(std::span<const uint8_t> data, int64_t off, int64_t len) {
    CheckRange(data, off, len);
    while (EntriesLeft()) {
        EntryWork work = NextEntry(data, off, len);
        // Decodes the entire entry within this call; a false result becomes an error naming the
        // entry, and the count stays on it.
        if (!DecompressCheck(work.bytes, work.path)) {
            throw PackError(pack_errors::kDecompressError +
                            (*mZFileInfoAy)[static_cast<size_t>(mDecompressCount)].name);
        }
        FinishEntry();
    }
}

void CompressBase::DataReadAndDeCompressTest(std::span<const uint8_t> data, const std::string& savePath) {
    SavePath = savePath;
    try {
        ReadInfoTest(data, 0, static_cast<int64_t>(data.size()));
    } catch (...) {
        // Counters left by a failed pack would shift the start of the next one, so they are
        // cleared on this path too.
        Clear();
        throw;
    }
    Clear();
}

}  // namespace orv
