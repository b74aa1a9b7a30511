/*
 * Maps the keyboard's option words, Fn flag and custom colour groups onto members of the in-memory
 * profile. Each public method holds the document's recursive lock while it works on the JSON.
 * Option words, colours and the group index are also mirrored in member copies, which getters
 * refresh from the document. Reading colours can add entries to the document, so it is not a pure
 * read.
 */
#include "link/profiles/KeyboardProfiledata.h"

#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"

using namespace JsonAccess;

namespace {

// Keeps the low 16 bits of the stored integer, so a stored 65537 comes back as 1; Byte does the
// same with 8 bits, turning 256 into 0.
uint16_t Half(const Json::Value* v) { return static_cast<uint16_t>(ToInt(v)); }
uint8_t Byte(const Json::Value* v) { return static_cast<uint8_t>(ToInt(v)); }

void SetColor(Json::Value& e, const LightColorInfoEntry& c) {
    Slot(e, "Red") = Json::Value(static_cast<int>(c.Red));
    Slot(e, "Green") = Json::Value(static_cast<int>(c.Green));
    Slot(e, "Blue") = Json::Value(static_cast<int>(c.Blue));
    Slot(e, "Alpha") = Json::Value(static_cast<int>(c.Alpha));
}

} // namespace

CKeyboardProfiledata::CKeyboardProfiledata() : m_CustomGroup(0) {}

void CKeyboardProfiledata::SetSystemStages(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_SystemStages.Word[0] = word0;
    m_SystemStages.Word[1] = word1;
    m_SystemStages.Word[2] = word2;
    m_SystemStages.Word[3] = word3;
    Json::Value& s = Slot(m_Profile, "SystemStages");
    // Each word is split into its two halves: 0x01F4001E gives Repeat 30 and RepeatDelay 500. The
    // words are unsigned, so the shift brings in zeros and no half turns negative.
    Slot(s, "Repeat") = Json::Value(static_cast<int>(word0 & 0xFFFF));
    Slot(s, "RepeatDelay") = Json::Value(static_cast<int>(word0 >> 16));
    Slot(s, "Key6Flag") = Json::Value(static_cast<int>(word1 & 0xFFFF));
    Slot(s, "PollingRate") = Json::Value(static_cast<int>(word1 >> 16));
    Slot(s, "WFlag") = Json::Value(static_cast<int>(word2 & 0xFFFF));
    Slot(s, "WinFlag") = Json::Value(static_cast<int>(word2 >> 16));
}

KeyboardSystemStages CKeyboardProfiledata::GetSystemStages() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    KeyboardSystemStages r;
    Json::Value* s = m_Profile.isObject() ? Child(m_Profile, "SystemStages") : nullptr;
    if (s && s->isObject()) {
        // Pack takes the high half first, the reverse of the order in which the setter writes the
        // two members.
        r.Word[0] = KeyboardSystemStages::Pack(Half(Child(*s, "RepeatDelay")), Half(Child(*s, "Repeat")));
        r.Word[1] = KeyboardSystemStages::Pack(Half(Child(*s, "PollingRate")), Half(Child(*s, "Key6Flag")));
        r.Word[2] = KeyboardSystemStages::Pack(Half(Child(*s, "WinFlag")), Half(Child(*s, "WFlag")));
    }
    // Word 3 has no member in the document, so it is 0 in the result and in the member copy after
    // a read.
    m_SystemStages = r;
    return r;
}

void CKeyboardProfiledata::SetFnKeysetFlag(uint8_t flag) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Stored as a boolean, so the number itself is lost: a flag of 5 reads back as 1.
    Slot(m_Profile, "FnKeysetFlag") = Json::Value(flag != 0);
}

uint8_t CKeyboardProfiledata::GetFnKeysetFlag() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_Profile.isObject()) {
        return 0;
    }
    return ToBool(Child(m_Profile, "FnKeysetFlag")) ? 1 : 0;
}

void CKeyboardProfiledata::SetLightColorInfo(std::vector<LightColorInfoEntry> entries, int group) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Checked before the member copy or the document changes, and before the cast below, which
    // would turn a negative group into a huge index.
    if (group < 0 || group >= kMaxCustomGroups) {
        DebugLogF(L"SetLightColorInfo: group %d refused\n", group);
        return;
    }
    m_LightColors = entries;
    Json::Value& colors = SlotAt(Slot(Slot(m_Profile, "CustomLightMode"), "LightColorInfo"),
                                 static_cast<Json::ArrayIndex>(group));
    // Overwrites only as many entries as it is given: three colours replace entries 0 to 2 of the
    // group, and later stored entries remain. The member copy holds just the three.
    for (size_t i = 0; i < entries.size(); ++i) {
        SetColor(SlotAt(colors, static_cast<Json::ArrayIndex>(i)), entries[i]);
    }
}

std::vector<LightColorInfoEntry> CKeyboardProfiledata::GetLightColorInfo(int group, int count) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::vector<LightColorInfoEntry> list;
    // Comes first so that a negative count never reaches the size_t cast in the refusal branch,
    // where it would ask for an enormous list.
    if (count <= 0) {
        m_LightColors = list;
        return list;
    }
    if (group < 0 || group >= kMaxCustomGroups) {
        DebugLogF(L"GetLightColorInfo: group %d refused\n", group);
        list.resize(static_cast<size_t>(count));
        return list;
    }
    Json::Value& colors = SlotAt(Slot(Slot(m_Profile, "CustomLightMode"), "LightColorInfo"),
                                 static_cast<Json::ArrayIndex>(group));
    for (int j = 0; j < count; ++j) {
        Json::Value& e = SlotAt(colors, static_cast<Json::ArrayIndex>(j));
        LightColorInfoEntry c;
        if (e.isObject()) {
            c.Red = Byte(Child(e, "Red"));
            c.Green = Byte(Child(e, "Green"));
            c.Blue = Byte(Child(e, "Blue"));
            c.Alpha = Byte(Child(e, "Alpha"));
        } else {
            // A missing or non-object entry is replaced by an object with four zero colours, so a
            // read of count entries leaves that many complete ones in the document.
            e = Json::Value(Json::objectValue);
            SetColor(e, c);
        }
        list.push_back(c);
    }
    m_LightColors = list;
    return list;
}

void CKeyboardProfiledata::SetCustomLightModeGroupIndex(int group) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Stored without a range check; GetCustomLightModeGroupIndex applies the limit when the value
    // is read.
    m_CustomGroup = group;
    Slot(Slot(m_Profile, "CustomLightMode"), "CustomLightModeGroupIndex") = Json::Value(group);
}

int CKeyboardProfiledata::GetCustomLightModeGroupIndex(int groupLimit) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    Json::Value* mode = Child(m_Profile, "CustomLightMode");
    int group = mode ? ToInt(Child(*mode, "CustomLightModeGroupIndex")) : 0;
    if (group < 0 || group >= groupLimit) {
        DebugLogF(L"GetCustomLightModeGroupIndex: stored group %d out of range\n", group);
        // Only the result and the member copy fall back to 0, while the document keeps its number.
        // A stored 5 with a groupLimit of 4 returns 0 but is found again by a later call with a
        // limit of 6.
        group = 0;
    }
    m_CustomGroup = group;
    return group;
}
