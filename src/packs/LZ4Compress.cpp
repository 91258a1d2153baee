/*
 * Moves file-bound data through the chunk format one transfer buffer at a time. Compression reads
 * a source and feeds an LZ4ChunkWriter; decoding repeats CopyOneBuffer until the reader is empty,
 * either in one call or with a yield after each buffer. The sink is closed only after the last
 * byte went through, so an error skips that step. The bool methods catch and log errors, while the
 * routines and the in-memory Decompress let them out.
 */
#include "packs/LZ4Compress.h"

#include <exception>

#include "packs/ByteStreams.h"
#include "packs/LZ4ChunkReader.h"
#include "packs/LZ4ChunkWriter.h"
#include "packs/PackLog.h"

namespace orv {

namespace {

// One step of every file decode: one transfer buffer from the reader to the
// file. False once the stream has ended.
bool CopyOneBuffer(packs::LZ4ChunkReader& reader, packs::ByteSink& sink, uint8_t* buffer) {
    size_t n = reader.Read(buffer, CompressBase::BUFFER_SIZE);
    // The reader returns short counts only at the end, so 0 means nothing is left; a partly filled
    // last buffer is still written and returns true.
    if (n == 0) return false;
    sink.Write(buffer, n);
    return true;
}

void CompressSource(packs::ByteSource& source, const std::string& saveFilePath, uint8_t* buffer) {
    packs::FileSink sink(saveFilePath);
    packs::LZ4ChunkWriter writer(sink);
    while (size_t n = source.Read(buffer, CompressBase::BUFFER_SIZE)) writer.Write(buffer, n);
    // Emits the last gathered block and closes the sink as well, which therefore needs no Close of
    // its own here.
    writer.Close();
}

// Callers pass the output path, also when reading the input is what failed.
void LogFailure(const char* what, const std::string& path, const std::exception& e) {
    packs::Log(packs::LogLevel::Warning, std::string(what) + " \"" + path + "\" failed: " + e.what());
}

}  // namespace

bool LZ4Compress::Compress(const std::string& openFilePath, const std::string& saveFilePath) {
    try {
        // Opened before CompressSource makes the sink, so an exception here leaves the output file
        // alone.
        packs::FileSource source(openFilePath);
        CompressSource(source, saveFilePath, TransferBuffer());
        return true;
    } catch (const std::exception& e) {
        LogFailure("Compress", saveFilePath, e);
        return false;
    }
}

bool LZ4Compress::Compress(std::span<const uint8_t> data, const std::string& saveFilePath) {
    try {
        packs::MemorySource source(data);
        CompressSource(source, saveFilePath, TransferBuffer());
        return true;
    } catch (const std::exception& e) {
        LogFailure("Compress", saveFilePath, e);
        return false;
    }
}

std::vector<uint8_t> LZ4Compress::Decompress(std::span<const uint8_t> data) {
    packs::MemorySource source(data);
    packs::LZ4ChunkReader reader(source);
    std::vector<uint8_t> out;
    reader.ReadAll(out);
    return out;
}

bool LZ4Compress::DecompressCheck(std::span<const uint8_t> data, const std::string& saveFilePath) {
    try {
        packs::FileSink sink(saveFilePath);
        packs::MemorySource source(data);
        packs::LZ4ChunkReader reader(source);
        while (CopyOneBuffer(reader, sink, TransferBuffer())) {
        }
        sink.Close();
        return true;
    } catch (const std::exception& e) {
        LogFailure("DecompressCheck", saveFilePath, e);
        return false;
    }
}

// Holds only a view: the caller must keep the bytes in place until the routine's frame is gone.
// Output of two and a half buffers yields three times, then a fourth read finds the end and the
// sink is closed.
engine::Routine LZ4Compress::DecompressEntry(std::span<const uint8_t> data, std::string saveFilePath) {
    packs::FileSink sink(saveFilePath);
    packs::MemorySource source(data);
    packs::LZ4ChunkReader reader(source);
    while (CopyOneBuffer(reader, sink, TransferBuffer())) co_yield engine::NextFrame{};
    sink.Close();
}

engine::Routine LZ4Compress::DecompressEntry(std::unique_ptr<packs::ByteSource> source, std::string saveFilePath) {
    packs::FileSink sink(saveFilePath);
    // The source is a parameter and so lives in the frame, outlasting the reader that refers to
    // it. It must not be null.
    packs::LZ4ChunkReader reader(*source);
    while (CopyOneBuffer(reader, sink, TransferBuffer())) co_yield engine::NextFrame{};
    sink.Close();
}

// Unlike the span form, this one owns its input: the vector stays in the frame until the routine
// is gone.
engine::Routine LZ4Compress::Decompress(std::vector<uint8_t> data, std::string saveFilePath) {
    packs::FileSink sink(saveFilePath);
    packs::MemorySource source(data);
    packs::LZ4ChunkReader reader(source);
    while (CopyOneBuffer(reader, sink, TransferBuffer())) co_yield engine::NextFrame{};
    sink.Close();
}

engine::Routine LZ4Compress::Decompress(std::string openFilePath, std::string saveFilePath) {
    packs::FileSink sink(saveFilePath);
    packs::FileSource source(openFilePath);
    packs::LZ4ChunkReader reader(source);
    while (CopyOneBuffer(reader, sink, TransferBuffer())) co_yield engine::NextFrame{};
    sink.Close();
}

}  // namespace orv
