/*
 * Translates between the mouse profile's JSON tree, m_Profile, and typed values. The getters that
 * read the tree replace the matching member copy and return the result by value, while the setters
 * update the member and the tree together. GetStageActive reads only the member, so after a
 * profile is loaded GetDPIStages has to run before it reports that profile's stage. The public
 * calls take the recursive m_Lock, which makes one call consistent but not a sequence of calls.
 */
#include "link/profiles/MouseProfiledata.h"

#include "link/files/JsonAccess.h"
#include "link/files/TextConvert.h"
#include "link/profiles/ProfileLimits.h"

using namespace JsonAccess;

namespace {

// Keeps the low 16 bits of the number: 70000 becomes 4464. Byte likewise keeps 8 bits, so 256
// becomes 0.
uint16_t Half(const Json::Value* v) { return static_cast<uint16_t>(ToInt(v)); }
uint8_t Byte(const Json::Value* v) { return static_cast<uint8_t>(ToInt(v)); }
Json::Value Int(int v) { return Json::Value(v); }

} // namespace

CMouseProfiledata::CMouseProfiledata() : m_StageActive(0) {}

std::vector<DpiStage> CMouseProfiledata::GetDPIStages() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::vector<DpiStage> stages;
    int active = 0;
    Json::Value* dpi = m_Profile.isObject() ? Child(m_Profile, "DPIStages") : nullptr;
    if (dpi && dpi->isObject()) {
        active = ToInt(Child(*dpi, "StageActive"));
        Json::Value* list = Child(*dpi, "StageDPIs");
        if (list && list->isArray()) {
            for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
                Json::Value& e = (*list)[i];
                DpiStage s;
                s.StageActive = Byte(Child(e, "StageActive"));
                s.StageColorB = Byte(Child(e, "StageColorB"));
                s.StageColorG = Byte(Child(e, "StageColorG"));
                s.StageColorR = Byte(Child(e, "StageColorR"));
                s.StageXY = Byte(Child(e, "StageXY"));
                s.StageDPIX = Half(Child(e, "StageDPIX"));
                s.StageDPIY = Half(Child(e, "StageDPIY"));
                // Elements are added in file order and none is skipped, so a position in the
                // result is also the index in "StageDPIs".
                stages.push_back(s);
            }
        }
    }
    // Reached on the empty paths too, so stages of an earlier profile do not survive when this one
    // has none.
    m_Stages = stages;
    // A stage outside 0 to 4 becomes 0 in the member; the tree keeps the number it held.
    m_StageActive = ProfileLimits::DpiStage(active);
    return stages;
}

// Writes the per-stage values only. The profile's own active stage is separate, so a caller
// changing both also calls SetStageActive.
void CMouseProfiledata::SetDPIStages(std::vector<DpiStage> stages) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Stages = stages;
    Json::Value& list = Slot(Slot(m_Profile, "DPIStages"), "StageDPIs");
    for (size_t i = 0; i < stages.size(); ++i) {
        Json::Value& e = SlotAt(list, static_cast<Json::ArrayIndex>(i));
        const DpiStage& s = stages[i];
        Slot(e, "StageActive") = Int(s.StageActive);
        Slot(e, "StageColorB") = Int(s.StageColorB);
        Slot(e, "StageColorG") = Int(s.StageColorG);
        Slot(e, "StageColorR") = Int(s.StageColorR);
        Slot(e, "StageXY") = Int(s.StageXY);
        Slot(e, "StageDPIX") = Int(s.StageDPIX);
        Slot(e, "StageDPIY") = Int(s.StageDPIY);
    }
}

int CMouseProfiledata::GetStageActive() const {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_StageActive;
}

void CMouseProfiledata::SetStageActive(int stage) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Stored as given; the bound to 0 to 4 is applied when GetDPIStages reads the tree again.
    m_StageActive = stage;
    Slot(Slot(m_Profile, "DPIStages"), "StageActive") = Int(stage);
}

// Splits each word into two 16-bit settings: word0 = 0x000A01F4 stores DoubleClickTime 500 and
// MouseSpeed 10. GetSystemStages packs them in the same order, so the two must change together.
void CMouseProfiledata::SetSystemStages(uint32_t word0, uint32_t word1, uint32_t word2) {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_SystemStages.Word[0] = word0;
    m_SystemStages.Word[1] = word1;
    m_SystemStages.Word[2] = word2;
    Json::Value& s = Slot(m_Profile, "SystemStages");
    Slot(s, "DoubleClickTime") = Int(static_cast<int>(word0 & 0xFFFF));
    Slot(s, "MouseSpeed") = Int(static_cast<int>(word0 >> 16));
    Slot(s, "PointerPrecision") = Int(static_cast<int>(word1 & 0xFFFF));
    Slot(s, "ScorllPage") = Int(static_cast<int>(word1 >> 16));
    Slot(s, "WheelScorlllinse") = Int(static_cast<int>(word2 & 0xFFFF));
    // This half lives in its own object, "ReportStages", beside "SystemStages" and not inside it.
    Slot(Slot(m_Profile, "ReportStages"), "StageActive") = Int(static_cast<int>(word2 >> 16));
}

MouseSystemStages CMouseProfiledata::GetSystemStages() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    MouseSystemStages r;
    Json::Value* s = m_Profile.isObject() ? Child(m_Profile, "SystemStages") : nullptr;
    if (s && s->isObject()) {
        // The cast has to come before the shift: a uint16_t is promoted to signed int, and 0x8000
        // or more shifted by 16 would not fit. MouseSpeed 10 and DoubleClickTime 500 give
        // 0x000A01F4.
        r.Word[0] = static_cast<uint32_t>(Half(Child(*s, "MouseSpeed"))) << 16 | Half(Child(*s, "DoubleClickTime"));
        r.Word[1] = static_cast<uint32_t>(Half(Child(*s, "ScorllPage"))) << 16 | Half(Child(*s, "PointerPrecision"));
        r.Word[2] = Half(Child(*s, "WheelScorlllinse"));
        // Looked at only when "SystemStages" is an object; otherwise the three words stay 0
        // whatever "ReportStages" holds.
        Json::Value* report = Child(m_Profile, "ReportStages");
        if (report && report->isObject()) {
            r.Word[2] |= static_cast<uint32_t>(Half(Child(*report, "StageActive"))) << 16;
        }
    }
    m_SystemStages = r;
    return r;
}

// Entries keep the array's order and are not filtered, so an index into the result is also the
// index in "CorrectInfo". A missing or non-array value gives an empty list.
std::vector<CorrectInfoEntry> CMouseProfiledata::GetCorrectInfo() {
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::vector<CorrectInfoEntry> list;
    Json::Value* info = m_Profile.isObject() ? Child(m_Profile, "CorrectInfo") : nullptr;
    if (info && info->isArray()) {
        for (Json::ArrayIndex i = 0; i < info->size(); ++i) {
            Json::Value& e = (*info)[i];
            CorrectInfoEntry c;
            c.CorrectPixThresh = Byte(Child(e, "CorrectPixThresh"));
            c.CorrectMinSq = Byte(Child(e, "CorrectMinSq"));
            c.CorrectSelect = Byte(Child(e, "CorrectSelect"));
            Json::Value* name = Child(e, "CorrectName");
            c.CorrectName = Utf8ToDuiString(ToText(name));
            list.push_back(c);
        }
    }
    m_CorrectInfo = list;
    return list;
}
