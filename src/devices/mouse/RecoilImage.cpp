#include "devices/mouse/RecoilImage.h"

#include <string>

#include "devices/keyboard/MacroImage.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"

uint64_t RecoilImage::GetSize() const {
    uint64_t size = MacroImage::kHeaderSize + (2 + MacroImage::kBlockHeaderSize) * kGunCount;
    for (const auto& events : Guns) {
        size += MacroEventRecord::kSize * static_cast<uint64_t>(events.size());
    }
    return size;
}

bool RecoilImage::Encode(std::vector<uint8_t>& out) const {
    out.clear();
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

RecoilImage RecoilImage::Load(const DuiLib::CDuiString& profileDir) {
    RecoilImage image;
    for (size_t gun = 0; gun < kGunCount; ++gun) {
        const Json::Value file = JsonFileHelper::ReadJsonFile(profileDir + FileName(gun));
        const Json::Value& events = JsonAccess::Peek(file, "Events");
        if (!events.isArray()) {
            continue;
        }
        image.Guns[gun].reserve(events.size());
        for (const Json::Value& event : events) {
            image.Guns[gun].push_back(EncodeMacroEvent(event));
        }
    }
    return image;
}
