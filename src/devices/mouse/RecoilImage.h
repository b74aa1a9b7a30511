#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dui/UIlib.h"
#include "link/profiles/MacroEventRecord.h"

// The mouse's recoil image, written from offset 0 with CMD_WRITE_RECOIL. It has the macro image's
// layout with one entry per gun, gun 0 first: 0x55AA, total size, entry count 4, 10 zero bytes, the
// four 16-bit entry offsets, then per gun a 16-bit event count, 2 zero bytes and the 4-byte events.
struct RecoilImage {
    static constexpr size_t kGunCount = 4;
    // Every size and offset of the image is a 16-bit field.
    static constexpr size_t kMaxSize = 0xFFFF;

    std::array<std::vector<MacroEventRecord>, kGunCount> Guns;

    // 40 + 4 x (events of all four guns).
    uint64_t GetSize() const;

    // Encodes the image into out; false (out emptied) when it is larger than its 16-bit fields can
    // name, or when no memory can be had for it.
    bool Encode(std::vector<uint8_t>& out) const;

    // "ShootData_" + gun + ".Shoot".
    static DuiLib::CDuiString FileName(size_t gun);

    // The "Events" of each gun's recoil file in the profile folder, in file order. False (image
    // emptied) when a gun's file does not read whole (missing, held open, cut short, not an
    // object, "Events" neither absent nor an array of objects): the mouse would take an empty
    // table for that gun.
    static bool Load(const DuiLib::CDuiString& profileDir, RecoilImage& image);
};
