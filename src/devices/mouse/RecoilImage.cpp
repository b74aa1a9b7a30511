/*
 * Converts between per-gun recoil files and the mouse's image, leaving the byte layout to
 * MacroImage.
 */
#include "devices/mouse/RecoilImage.h"

#include <string>

#include "devices/keyboard/MacroImage.h"

uint64_t RecoilImage::GetSize() const {
    // Each gun adds a 2-byte offset and a block header, so ten events in all give 40 + 40 = 80.
    uint64_t size = MacroImage::kHeaderSize + (2 + MacroImage::kBlockHeaderSize) * kGunCount;
    for (const auto& events : Guns) {
        size += MacroEventRecord::kSize * static_cast<uint64_t>(events.size());
    }
    return size;
}

bool RecoilImage::Encode(std::vector<uint8_t>& out) const {
    out.clear();
    // Checked before the guns are copied; at most 16373 events fit (40 + 4 x 16373 = 65532).
    if (GetSize() > kMaxSize) {
        return false;
    }
    MacroImage image;
    image.Macros.assign(Guns.begin(), Guns.end());
    return image.Encode(kMaxSize, out) == MacroImage::kBuilt;
}

DuiLib::CDuiString RecoilImage::FileName(size_t gun) {
    return DuiLib::CDuiString(L"ShootData_" + std::to_wstring(gun) + L".Shoot");
}

bool RecoilImage::Load(const DuiLib::CDuiString& profileDir, RecoilImage& image) {
    // Guns are gathered in a local, so a failure at gun 2 does not leave guns 0 and 1 in image.
    image = RecoilImage();
    RecoilImage loaded;
    for (size_t gun = 0; gun < kGunCount; ++gun) {
        // A recoil file has the shape of a macro file: an object with its events.
        if (!MacroImage::ReadMacroFile(profileDir + FileName(gun), loaded.Guns[gun])) {
            return false;
        }
    }
    image = std::move(loaded);
    return true;
}
