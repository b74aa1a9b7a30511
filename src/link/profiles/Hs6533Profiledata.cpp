/*
 * Turns the headset's audio settings, equaliser bands and custom equaliser names into members of
 * the in-memory profile and back. The document is touched only under its recursive lock, and the
 * file-local helpers rely on their caller holding it. Band lists pass through WriteBands and
 * ReadBands once the preset type or custom position has become an array index. Nothing here
 * reaches the disk: changes, including those a band read makes, stay in memory until the profile
 * is saved.
 */
#include "link/profiles/Hs6533Profiledata.h"

#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/TextConvert.h"

using DuiLib::CDuiString;
using namespace JsonAccess;

namespace {

// The unsigned conversion lets one range test catch negatives too: -1 becomes 4294967295 and falls
// back to slot 1. Slots equal the type numbers, so presets leave element 0 of the array unused.
Json::ArrayIndex PresetSlot(int32_t eqType) {
    uint32_t t = static_cast<uint32_t>(eqType);
    return (t >= 1 && t <= 12) ? t : 1;
}

// Stops at ten bands or at the end of a shorter list: four values replace bands 0 to 3 and leave
// the later ones as they were, while values past the tenth are ignored.
void WriteBands(Json::Value& bands, const std::vector<int>& values) {
    for (int i = 0; i < CHs6533Profiledata::kBandCount && static_cast<size_t>(i) < values.size(); ++i) {
        Slot(SlotAt(bands, static_cast<Json::ArrayIndex>(i)), "value") = Json::Value(values[static_cast<size_t>(i)]);
    }
}

// Reads ten band values of document[key][index]; where that list is missing, band 0 is
// written as 0, which creates it, and the rest read as missing.
std::vector<int> ReadBands(Json::Value& document, const char* key, Json::ArrayIndex index) {
    std::vector<int> values;
    for (int i = 0; i < CHs6533Profiledata::kBandCount; ++i) {
        // Looked up again in each pass because pass 0 may just have created the list. With nothing
        // stored, pass 0 writes band 0, and passes 1 to 9 then find an array and push 0 for each
        // absent band.
        Json::Value* table = document.isObject() ? Child(document, key) : nullptr;
        Json::Value* bands = (table && table->isArray()) ? ChildAt(*table, index) : nullptr;
        if (!bands || !bands->isArray()) {
            Slot(SlotAt(SlotAt(Slot(document, key), index), static_cast<Json::ArrayIndex>(i)), "value") =
                Json::Value(0);
            values.push_back(0);
            continue;
        }
        Json::Value* band = ChildAt(*bands, static_cast<Json::ArrayIndex>(i));
        values.push_back(band ? ToInt(Child(*band, "value")) : 0);
    }
    return values;
}

// Has to run before a position is cast to an array index, since -1 would turn into a huge unsigned
// one. The text in who only labels the trace.
bool CustomPositionAllowed(int32_t position, const wchar_t* who) {
    if (position < 0 || position >= CHs6533Profiledata::kMaxCustomEqCount) {
        DebugLogF(L"%s: custom equaliser position %d refused\n", who, position);
        return false;
    }
    return true;
}

} // namespace

CHs6533Profiledata::CHs6533Profiledata() = default;

void CHs6533Profiledata::SetSystemSetStages(int32_t magicEnable, int32_t magicType, int32_t eqType,
                                            int32_t customEqSeletIndex, int32_t micInSelect, int32_t micInValue,
                                            int32_t micMoniterSelect, int32_t micMoniterValue) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    Json::Value& s = Slot(m_Profile, "SystemSetStages");
    Slot(s, "MagicEnable") = Json::Value(magicEnable);
    Slot(s, "MagicType") = Json::Value(magicType);
    Slot(s, "EqType") = Json::Value(eqType);
    Slot(s, "CustomEqSeletIndex") = Json::Value(customEqSeletIndex);
    Slot(s, "MicInSelect") = Json::Value(micInSelect);
    Slot(s, "MicInValue") = Json::Value(micInValue);
    Slot(s, "MicMoniterSelect") = Json::Value(micMoniterSelect);
    Slot(s, "MicMoniterValue") = Json::Value(micMoniterValue);
    // The braces fill the struct by position and all eight members have the same type, so
    // reordering its fields would swap settings here without a compile error.
    m_SystemSetStages = Hs6533SystemSetStages{magicEnable, magicType,  eqType,           customEqSeletIndex,
                                              micInSelect, micInValue, micMoniterSelect, micMoniterValue};
}

// Takes no lock itself, because the overload it forwards to does.
void CHs6533Profiledata::SetSystemSetStages(const Hs6533SystemSetStages& v) {
    SetSystemSetStages(v.MagicEnable, v.MagicType, v.EqType, v.CustomEqSeletIndex, v.MicInSelect, v.MicInValue,
                       v.MicMoniterSelect, v.MicMoniterValue);
}

Hs6533SystemSetStages CHs6533Profiledata::GetSystemSetStages() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Starts as all zeros, so a missing or non-object "SystemSetStages" yields zero settings, and
    // the member copy is reset to them as well.
    Hs6533SystemSetStages r;
    Json::Value* s = m_Profile.isObject() ? Child(m_Profile, "SystemSetStages") : nullptr;
    if (s && s->isObject()) {
        r.MagicEnable = ToInt(Child(*s, "MagicEnable"));
        r.MagicType = ToInt(Child(*s, "MagicType"));
        r.EqType = ToInt(Child(*s, "EqType"));
        r.CustomEqSeletIndex = ToInt(Child(*s, "CustomEqSeletIndex"));
        r.MicInSelect = ToInt(Child(*s, "MicInSelect"));
        r.MicInValue = ToInt(Child(*s, "MicInValue"));
        r.MicMoniterSelect = ToInt(Child(*s, "MicMoniterSelect"));
        r.MicMoniterValue = ToInt(Child(*s, "MicMoniterValue"));
    }
    m_SystemSetStages = r;
    return r;
}

void CHs6533Profiledata::SetEQHzValueInfo(int32_t eqType, std::vector<int> values) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Tested before PresetSlot, which would map 13 to slot 1 and so overwrite that preset's bands.
    if (eqType == kCustomEqType) {
        return;
    }
    WriteBands(SlotAt(Slot(m_Profile, "EQHzValueInfo"), PresetSlot(eqType)), values);
}

std::vector<int> CHs6533Profiledata::GetEQHzValueInfo(int32_t eqType) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (eqType == kCustomEqType) {
        return {};
    }
    return ReadBands(m_Profile, "EQHzValueInfo", PresetSlot(eqType));
}

void CHs6533Profiledata::SetCustomEQNameInfo(std::vector<CDuiString> names) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Built from scratch, so a shorter list drops the old surplus names. With no names it stays a
    // null value, which the getter reads back as an empty list. The custom band values are not
    // touched.
    Json::Value list;
    for (size_t i = 0; i < names.size(); ++i) {
        list[static_cast<Json::ArrayIndex>(i)]["Name"] = Json::Value(WideToUtf8(names[i].GetData()));
    }
    Slot(m_Profile, "CustomEQNameInfo") = list;
}

std::vector<CDuiString> CHs6533Profiledata::GetCustomEQNameInfo() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::vector<CDuiString> names;
    Json::Value* stored = Child(m_Profile, "CustomEQNameInfo");
    if (!stored || !stored->isArray()) {
        return names;
    }
    // The loop indexes a copy, so the non-const element access cannot alter the document. One name
    // is pushed per element, which keeps positions the same as in the stored list.
    Json::Value list = *stored;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        names.push_back(Utf8ToDuiString(ToText(Peek(list[i], "Name"))));
    }
    return names;
}

void CHs6533Profiledata::SetCustomEQHzValueInfo(int32_t position, std::vector<int> values) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!CustomPositionAllowed(position, L"SetCustomEQHzValueInfo")) {
        return;
    }
    WriteBands(SlotAt(Slot(m_Profile, "CustomEQHzValueInfo"), static_cast<Json::ArrayIndex>(position)), values);
}

std::vector<int> CHs6533Profiledata::GetCustomEQHzValueInfo(int32_t position) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!CustomPositionAllowed(position, L"GetCustomEQHzValueInfo")) {
        return std::vector<int>(kBandCount, 0);
    }
    return ReadBands(m_Profile, "CustomEQHzValueInfo", static_cast<Json::ArrayIndex>(position));
}
