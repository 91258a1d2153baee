// orvtool compress | decompress: single files as one LZ4 chunk stream, the
// form the update server uses for files that are not packs. "-" stands for
// standard input or output. A file output is written through a temporary
// file and appears only once complete.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvtool/Commands.h"
#include "orvtool/ToolIO.h"
#include "packs/ByteStreams.h"
#include "packs/LZ4ChunkReader.h"
#include "packs/LZ4ChunkWriter.h"

namespace orvtool {

namespace {

namespace fs = std::filesystem;

// Moves data from a byte source to a byte sink through one fixed-size buffer, with an LZ4 chunk
// writer in front of the sink when compressing and an LZ4 chunk reader behind the source when
// decompressing. Both runs first refuse equal paths, then open the input before the output, so a
// bad input path fails before any output is begun. Errors raised after that are rethrown with both
// paths in front, which is why the open helpers give short messages without a name.
struct PathPair {
    std::string input;
    std::string output;
};

// Matches the writer's default block size, so a full read hands it one block's worth of data.
constexpr size_t kBufferSize = orv::packs::LZ4ChunkWriter::kDefaultBlockSize;

// "-" skips the file checks. The error_code overloads do not throw, so a path that cannot be
// examined ends in one of the short messages below.
std::unique_ptr<orv::packs::ByteSource> OpenInput(const std::string& path) {
    if (IsStandardStream(path)) return std::make_unique<StandardInputSource>();
    std::error_code ec;
    if (!fs::exists(path, ec)) throw std::runtime_error("file does not exist");
    if (!fs::is_regular_file(path, ec)) throw std::runtime_error("it is not a file");
    return std::make_unique<orv::packs::FileSource>(path);
}

// An empty string from OutputProblem means the path can be written; other text becomes the error
// message.
std::unique_ptr<orv::packs::ByteSink> OpenOutput(const std::string& path) {
    if (IsStandardStream(path)) return std::make_unique<StandardOutputSink>();
    if (std::string problem = OutputProblem(path); !problem.empty()) throw std::runtime_error(problem);
    return std::make_unique<orv::packs::FileSink>(path);
}

// Where the summary goes: standard error when the data goes to standard output.
std::ostream& SummaryStream(const PathPair& paths) {
    return IsStandardStream(paths.output) ? std::cerr : std::cout;
}

void RunCompress(const PathPair& paths) {
    const std::string failure = "cannot compress " + paths.input + " into " + paths.output;
    RefuseSameFile(paths.input, paths.output, failure);
    ProgressLine line;
    uint64_t read = 0;
    uint64_t written = 0;
    try {
        auto source = OpenInput(paths.input);
        // Taken before the first read, while it still covers the whole file. Zero stands for an
        // unknown length and switches the progress line from percent to a plain count.
        const uint64_t total = IsStandardStream(paths.input) ? 0 : source->Remaining();
        auto sink = OpenOutput(paths.output);
        orv::packs::LZ4ChunkWriter writer(*sink);
        std::vector<uint8_t> buffer(kBufferSize);
        while (size_t n = source->Read(buffer.data(), buffer.size())) {
            writer.Write(buffer.data(), n);
            read += n;
            // The shift divides by 1,048,576 and rounds down: 5,500,000 bytes read from standard
            // input show as 5 MiB.
            line.Show("compressing " + (total ? Percent(read, total) : std::to_string(read >> 20) + " MiB"));
        }
        // Closed before the position is taken, so that bytes written while finishing the stream
        // are in the reported size.
        writer.Close();
        written = sink->Position();
    } catch (const std::exception& e) {
        line.Clear();
        throw std::runtime_error(failure + ": " + e.what());
    }
    line.Clear();
    SummaryStream(paths) << "compressed " << paths.input << " (" << read << " bytes) into " << paths.output << " ("
                         << written << " bytes)\n";
}

void RunDecompress(const PathPair& paths) {
    const std::string failure = "cannot decompress " + paths.input + " into " + paths.output;
    RefuseSameFile(paths.input, paths.output, failure);
    ProgressLine line;
    uint64_t written = 0;
    try {
        auto source = OpenInput(paths.input);
        const uint64_t total = IsStandardStream(paths.input) ? 0 : source->Remaining();
        auto sink = OpenOutput(paths.output);
        orv::packs::LZ4ChunkReader reader(*source);
        std::vector<uint8_t> buffer(kBufferSize);
        while (size_t n = reader.Read(buffer.data(), buffer.size())) {
            sink->Write(buffer.data(), n);
            written += n;
            // Progress is measured on the compressed side, since this loop does not know the
            // decoded size in advance: with a total of 1000 and 250 remaining it shows 750 of
            // 1000. Standard input shows no progress.
            if (total) line.Show("decompressing " + Percent(total - source->Remaining(), total));
        }
        // Closed inside the try, so a failure while finishing the output is also reported with
        // both paths.
        sink->Close();
    } catch (const std::exception& e) {
        line.Clear();
        throw std::runtime_error(failure + ": " + e.what());
    }
    line.Clear();
    SummaryStream(paths) << "decompressed " << paths.input << " into " << paths.output << " (" << written
                         << " bytes)\n";
}

}  // namespace

void RegisterCompressCommands(CLI::App& app) {
    auto compress = std::make_shared<PathPair>();
    CLI::App* compressCmd = app.add_subcommand("compress", "Compress one file into an LZ4 chunk stream");
    compressCmd->add_option("input", compress->input, "File to compress (- for standard input)")->required();
    compressCmd->add_option("-o,--output", compress->output, "Compressed file to write (- for standard output)")
        ->required();
    compressCmd->callback([compress] { RunCompress(*compress); });

    auto decompress = std::make_shared<PathPair>();
    CLI::App* decompressCmd = app.add_subcommand("decompress", "Decode one LZ4 chunk stream file");
    decompressCmd->add_option("input", decompress->input, "Compressed file (- for standard input)")->required();
    decompressCmd->add_option("-o,--output", decompress->output, "File to write (- for standard output)")
        ->required();
    decompressCmd->callback([decompress] { RunDecompress(*decompress); });
}

}  // namespace orvtool
