#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// The memory areas a device of the command protocol keeps. A wired interface and a
// receiver interface of the same device share one FirmwareMemory.
enum class FirmwareRegion {
    Info,       // the 34 bytes the information read returns
    Config,     // configuration memory (profile slot at offset 0)
    KeyTable,   // normal key table
    KeyTableB,  // second key table
    KeyTableFn, // Fn-layer key table
    KeyColors,  // per-key colours
    LiveColors, // the last streamed per-key colours
    Macros,     // macro image
    Recoil,     // recoil tables
    Status,     // power status and other read-only state
    LedMap,     // LED index map
};

// Thread-safe byte areas addressed by region and offset; a device family resizes or
// fills them to its own layout.
class FirmwareMemory {
public:
    FirmwareMemory();

    size_t GetSize(FirmwareRegion region) const;
    void Resize(FirmwareRegion region, size_t size);
    std::vector<uint8_t> Get(FirmwareRegion region) const;
    // Replaces the region's contents (and size).
    void Set(FirmwareRegion region, std::vector<uint8_t> bytes);

    // False (nothing copied) when offset + length lies beyond the region.
    bool Read(FirmwareRegion region, size_t offset, uint8_t* out, size_t length) const;
    bool Write(FirmwareRegion region, size_t offset, const uint8_t* in, size_t length);

private:
    mutable std::mutex m_Lock;
    std::map<FirmwareRegion, std::vector<uint8_t>> m_Regions;
};
