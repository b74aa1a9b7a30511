/*
 * Turns lists of macro events into the byte image a device stores, and back, and fills those lists
 * from the JSON files of a profile folder. Load resolves the wanted indexes through ReadMacroList
 * and reads the action files through ReadMacroFile; Encode then compares GetSize with the device
 * memory and lays the image out. Decode accepts only the gapless layout that Encode produces. Load
 * and Decode collect into a local list and swap it into Macros at the end, so a failure leaves no
 * half-filled image.
 */
#include "devices/keyboard/MacroImage.h"

#include <new>

#include "devices/base/WireBytes.h"
#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"

namespace {

// The caller sizes out beforehand. A value above 0xFFFF would lose its high bits, which Encode
// rules out by capping the whole image at 0xFFFF bytes.
void PutU16(std::vector<uint8_t>& out, size_t at, size_t value) {
    WireBytes::WriteLe16(&out[at], static_cast<uint16_t>(value));
}

size_t GetU16(const uint8_t* data, size_t at) {
    return WireBytes::ReadLe16(data + at);
}

} // namespace

// Each macro costs 6 bytes besides its events: 2 in the offset list and 4 for its block header.
// The sum is 64 bits wide so that a huge list cannot wrap to a small size.
uint64_t MacroImage::GetSize() const {
    uint64_t size = kHeaderSize + 6ull * Macros.size();
    for (const auto& events : Macros) {
        size += MacroEventRecord::kSize * static_cast<uint64_t>(events.size());
    }
    return size;
}

int MacroImage::Encode(size_t memoryBytes, std::vector<uint8_t>& out) const {
    out.clear();
    const uint64_t size = GetSize();
    uint64_t limit = memoryBytes;
    if (limit > 0xFFFF) {
        limit = 0xFFFF;
    }
    if (size > limit) {
        // With 4-byte events, 148 bytes against a limit of 128 give 20 / 4 + 1 = 6. The added one
        // keeps the result above zero when the excess is a single byte, so it cannot be mistaken
        // for kBuilt.
        const uint64_t excess = (size - limit) / MacroEventRecord::kSize + 1;
        return excess > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(excess);
    }
    try {
        out.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        return kOutOfMemory;
    }
    PutU16(out, 0, kMagic);
    PutU16(out, 2, static_cast<size_t>(size));
    PutU16(out, 4, Macros.size());
    // Blocks start right behind the offset list. Two macros of 3 and 1 events get the offsets 16 +
    // 4 = 20 and 20 + 4 + 12 = 36, and the image ends at 44, as GetSize computed.
    size_t offset = kHeaderSize + 2 * Macros.size();
    for (size_t m = 0; m < Macros.size(); ++m) {
        PutU16(out, kHeaderSize + 2 * m, offset);
        PutU16(out, offset, Macros[m].size());
        size_t at = offset + kBlockHeaderSize;
        for (const MacroEventRecord& event : Macros[m]) {
            MacroEventRecord::Bytes b = event.ToBytes();
            for (size_t i = 0; i < MacroEventRecord::kSize; ++i) {
                out[at + i] = b[i];
            }
            at += MacroEventRecord::kSize;
        }
        offset = at;
    }
    return kBuilt;
}

bool MacroImage::Decode(const uint8_t* data, size_t length) {
    if (!data || length < kHeaderSize || GetU16(data, 0) != kMagic) {
        return false;
    }
    const size_t total = GetU16(data, 2);
    const size_t count = GetU16(data, 4);
    if (total > length || kHeaderSize + 2 * count > total) {
        return false;
    }
    std::vector<std::vector<MacroEventRecord>> macros(count);
    size_t expected = kHeaderSize + 2 * count;
    for (size_t m = 0; m < count; ++m) {
        const size_t offset = GetU16(data, kHeaderSize + 2 * m);
        if (offset != expected || offset + kBlockHeaderSize > total) {
            return false;
        }
        const size_t events = GetU16(data, offset);
        const size_t end = offset + kBlockHeaderSize + MacroEventRecord::kSize * events;
        if (end > total) {
            return false;
        }
        for (size_t e = 0; e < events; ++e) {
            macros[m].push_back(MacroEventRecord::FromBytes(data + offset + kBlockHeaderSize + 4 * e));
        }
        expected = end;
    }
    // Bytes left over behind the last block reject the image too.
    if (expected != total) {
        return false;
    }
    Macros.swap(macros);
    return true;
}

bool MacroImage::ReadMacroList(const DuiLib::CDuiString& profileDir, Json::Value& list) {
    list = Json::Value(Json::arrayValue);
    const DuiLib::CDuiString path = profileDir + L"macro.config";
    if (!JsonFileHelper::FileExists(path)) {
        return true;
    }
    const Json::Value config = JsonFileHelper::ReadJsonFile(path);
    const Json::Value& infos = JsonAccess::Peek(config, "MacroInfo");
    if (!config.isObject() || !(infos.isNull() || infos.isArray())) {
        DebugLogF(L"MacroImage: %s does not read whole\n", path.GetData());
        return false;
    }
    if (infos.isArray()) {
        list = infos;
    }
    return true;
}

bool MacroImage::ReadMacroFile(const DuiLib::CDuiString& path, std::vector<MacroEventRecord>& events) {
    events.clear();
    const Json::Value macro = JsonFileHelper::ReadJsonFile(path);
    const Json::Value& list = JsonAccess::Peek(macro, "Events");
    // The whole list is checked before the first event is encoded, so events is still empty when
    // the file is refused.
    bool whole = macro.isObject() && (list.isNull() || list.isArray());
    for (Json::ArrayIndex i = 0; whole && list.isArray() && i < list.size(); ++i) {
        whole = list[i].isObject();
    }
    if (!whole) {
        DebugLogF(L"MacroImage: %s does not read whole\n", path.GetData());
        return false;
    }
    if (list.isArray()) {
        events.reserve(list.size());
        for (const Json::Value& event : list) {
            events.push_back(EncodeMacroEvent(event));
        }
    }
    return true;
}

bool MacroImage::Load(const DuiLib::CDuiString& profileDir, const std::vector<int>& macroIndexes,
                      MacroImage& image) {
    image.Macros.clear();
    Json::Value infos;
    // ReadMacroList reports a missing file as success with an empty list. Here that must count as
    // a failure, hence the separate test.
    if (!JsonFileHelper::FileExists(profileDir + L"macro.config") || !ReadMacroList(profileDir, infos)) {
        return false;
    }
    std::vector<std::vector<MacroEventRecord>> macros;
    for (int index : macroIndexes) {
        std::vector<MacroEventRecord> events;
        if (index >= 0 && static_cast<Json::ArrayIndex>(index) < infos.size()) {
            const std::string guid =
                JsonAccess::ToText(JsonAccess::Peek(infos[static_cast<Json::ArrayIndex>(index)], "Guid"));
            // A "Guid" becomes part of a path only when it is a plain file name.
            if (!IsPlainFileName(guid) ||
                !ReadMacroFile(profileDir + Utf8ToDuiString(guid) + L".mac", events)) {
                return false;
            }
        }
        // Also reached for an index out of range, so entry i of the image belongs to
        // macroIndexes[i].
        macros.push_back(std::move(events));
    }
    image.Macros.swap(macros);
    return true;
}
