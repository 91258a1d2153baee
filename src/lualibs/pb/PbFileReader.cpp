/*
 * Reads a whole file into a string, through the reader last installed or, when that is empty,
 * straight from disk in binary mode, where a failure gives nullopt.
 */
#include "lualibs/pb/PbFileReader.h"

#include <fstream>
#include <iterator>

namespace orv::lualibs {

namespace {

// Being a function-local static, the reader is constructed on first use, whichever function asks
// first.
PbFileReader& InstalledReader() {
    static PbFileReader reader;
    return reader;
}

std::optional<std::string> ReadFromDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

void SetPbFileReader(PbFileReader reader) { InstalledReader() = std::move(reader); }

std::optional<std::string> ReadPbFile(const std::string& path) {
    const PbFileReader& reader = InstalledReader();
    return reader ? reader(path) : ReadFromDisk(path);
}

}  // namespace orv::lualibs
