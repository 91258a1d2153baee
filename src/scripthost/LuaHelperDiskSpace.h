// The device's disk-space query. On the phone it asks the platform (through
// the Java bridge) for the external storage's free space; the desktop
// stand-in reports the free space of the file system holding the persistent
// data folder. Tests install probes that fail or report fixed figures.
#pragma once

#include <cstdint>
#include <memory>

namespace orv {

class DiskSpaceProbe {
public:
    virtual ~DiskSpaceProbe() = default;
    // Free bytes; throws std::exception when the query does not answer.
    virtual std::int64_t AvailableBytes() = 0;

    // The installed probe (the desktop stand-in unless another was installed).
    static DiskSpaceProbe& Current();
    // Null goes back to the stand-in.
    static void Install(std::unique_ptr<DiskSpaceProbe> probe);
};

}  // namespace orv
