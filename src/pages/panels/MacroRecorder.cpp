/*
 * Turns captured key and mouse button events into a Plan that tells the caller how to change its
 * action list. RecordKey and RecordMouse share one path: check the family and the selection,
 * identify the event against the macro tables, then let Place work out the row, the delays and the
 * new selection. A default Plan is a drop, so an early return means nothing is done. Begin has to
 * run before the first event, since measured delays count from its tick.
 */
#include "pages/panels/MacroRecorder.h"

#include <cwctype>

#include "pages/panels/MacroTables.h"

using HookProtocol::HookKeyEvent;
using HookProtocol::HookMouseEvent;

namespace {

constexpr int kKeyWithUsageType = 10;
constexpr int kModifierKeyType = 9;
constexpr int kMouseButtonType = 1;

// Packs the key into one number so that a single comparison tells twins apart: left Ctrl gives
// 0x1D, right Ctrl 0x1001D.
int32_t KeyMemoryOf(const HookKeyEvent& e) {
    return int32_t(e.scanCode) | int32_t(e.IsExtended() ? 1 : 0) << 16;
}

// The mouse lookup rows 0 to 9: left, right and middle by message; the X messages by button
// number (2 the forward button, row 6; 1 the back button, row 8), the release one row on.
int MouseRowOf(const HookMouseEvent& e) {
    // Stops at six because the X messages occur twice in the table, in rows 6 and 8 for a press, 7
    // and 9 for a release.
    for (int i = 0; i < 6; ++i)
        if (MouseActionTable[i].Message() == e.message)
            return i;
    if (e.message != WM_XBUTTONDOWN && e.message != WM_XBUTTONUP)
        return -1;
    int row = e.xButton == XBUTTON2 ? 6 : e.xButton == XBUTTON1 ? 8 : -1;
    if (row < 0)
        return -1;
    return e.message == WM_XBUTTONUP ? row + 1 : row;
}

bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

void CMacroRecorder::Begin(int delayMode, uint32_t now, uint32_t fixedDelay) {
    m_DelayMode = delayMode;
    m_LastTick = now;
    m_FixedDelay = fixedDelay;
    m_KeyMemory.fill(-1);
    m_MouseMemory.fill(-1);
}

int CMacroRecorder::FamilySlot(int family) {
    switch (family) {
    case kAppend:
        return 0;
    case kBefore:
        return 1;
    case kAfter:
        return 2;
    case kReplace:
        return 3;
    default:
        return -1;
    }
}

// The memory holds one key per slot and is updated even when no table row matches. After A down, B
// down, A up it still holds B, so B's auto-repeat stays suppressed while A's release is recorded.
bool CMacroRecorder::IdentifyKey(int slot, const HookKeyEvent& event, Identified& out) {
    const int32_t pair = KeyMemoryOf(event);
    int32_t& memory = m_KeyMemory[size_t(slot)];
    if (event.IsPress()) {
        // The same key pressed again without its release between is the keyboard's auto-repeat.
        if (pair == memory)
            return false;
        memory = pair;
    } else if (pair == memory) {
        memory = -1;
    }
    if (event.scanCode > 0xFF)
        return false;
    const uint8_t extended = event.IsExtended() ? 1 : 0;
    // Row 113 and those after it have scan code 0, so searching them would let an event with scan
    // code 0 match.
    for (size_t i = 0; i < kRecordableKeyCount; ++i) {
        const MacroKeyRow& row = KeyTable[i];
        if (row.ScanCode != event.scanCode || row.Extended != extended)
            continue;
        out.down = event.IsPress();
        // A row in reach has either a usage or a modifier bit: A gives button 4, type 10; right
        // Ctrl gives button 16, type 9.
        if (row.Usage()) {
            out.button = row.Usage();
            out.type = kKeyWithUsageType;
        } else if (row.ModifierBit()) {
            out.button = row.ModifierBit();
            out.type = kModifierKeyType;
        } else {
            return false;
        }
        return true;
    }
    return false;
}

bool CMacroRecorder::IdentifyMouse(int slot, const HookMouseEvent& event, const RECT& stopButton,
                                   Identified& out) {
    const int row = MouseRowOf(event);
    if (row < 0)
        return false;
    // The row, not the message: the forward and the back button share their messages.
    int32_t& memory = m_MouseMemory[size_t(slot)];
    // A press and its release are different rows, so left down, left up, left down passes three
    // times; only an immediate repeat of the same row is dropped.
    if (row == memory)
        return false;
    memory = row;
    if ((event.message == WM_LBUTTONDOWN || event.message == WM_LBUTTONUP) &&
        Inside(stopButton, event.x, event.y))
        return false;
    const MacroMouseRow& r = MouseActionTable[row];
    out.down = r.IsPress();
    out.button = r.ButtonBit();
    out.type = r.TypeByte() & 0x7F;
    return true;
}

CMacroRecorder::Plan CMacroRecorder::RecordKey(int family, const HookKeyEvent& event, const ListState& list,
                                               uint32_t now) {
    const int slot = FamilySlot(family);
    if (slot < 0 || (family == kReplace && list.selected < 0))
        return Plan();
    Identified id;
    if (!IdentifyKey(slot, event, id))
        return Plan();
    return Place(family, id, list, now);
}

CMacroRecorder::Plan CMacroRecorder::RecordMouse(int family, const HookMouseEvent& event,
                                                 const RECT& stopButton, const ListState& list,
                                                 uint32_t now) {
    const int slot = FamilySlot(family);
    if (slot < 0 || (family == kReplace && list.selected < 0))
        return Plan();
    Identified id;
    if (!IdentifyMouse(slot, event, stopButton, id))
        return Plan();
    return Place(family, id, list, now);
}

CMacroRecorder::Plan CMacroRecorder::Place(int family, const Identified& id, const ListState& list,
                                           uint32_t now) {
    Plan plan;
    if (family == kReplace) {
        // The row keeps its direction and its delay; only the key or button changes.
        plan.event = list.selectedEvent.isObject() ? list.selectedEvent : Json::Value(Json::objectValue);
        plan.event["Button"] = id.button;
        plan.event["Type"] = id.type;
        plan.drop = false;
        plan.replace = true;
        plan.row = list.selected;
        return plan;
    }
    if (list.count >= kMaxRows)
        return plan;
    const int s = list.selected;
    if (family != kAppend && (s < 0 || s >= list.count))
        return plan;

    // If the caller applies select, a run of inserts keeps its order: with row 2 selected, kBefore
    // uses rows 2, 3, 4 and kAfter rows 3, 4, 5.
    switch (family) {
    case kAppend:
        plan.row = list.count;
        plan.aboveRow = list.count - 1;
        plan.select = plan.row;
        break;
    case kBefore:
        plan.row = s;
        plan.aboveRow = s - 1;
        // The row that was selected, now one further down.
        plan.select = s + 1;
        break;
    default: // kAfter
        plan.row = s + 1;
        plan.aboveRow = s;
        plan.select = s + 1;
        break;
    }

    uint32_t d = 0;
    if (m_DelayMode == kFixedDelay) {
        d = m_FixedDelay;
    } else if (m_DelayMode == kRecordedDelay) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32.
        // Dropped events never reach this line, so the next delay spans them.
        d = now - m_LastTick;
        m_LastTick = now;
        if (d > kMaxDelay)
            d = kMaxDelay;
    }

    plan.event = Json::Value(Json::objectValue);
    plan.event["Action"] = id.down ? "down" : "up";
    plan.event["Button"] = id.button;
    plan.event["Type"] = id.type;
    if (plan.row == 0) {
        plan.event["Delay"] = 0;
        plan.aboveRow = -1;
    } else {
        // In recorded mode the time after this event is known only when the next one comes, so the
        // row starts at "0" and the interval just measured goes to the row above.
        plan.event["Delay"] = std::to_string(m_DelayMode == kFixedDelay ? m_FixedDelay : 0);
        if (!m_HasPrevEvent)
            plan.aboveRow = -1;
        plan.aboveDelay = d;
    }
    m_HasPrevEvent = true;
    plan.drop = false;
    plan.scroll = true;
    return plan;
}

uint32_t CMacroRecorder::ParseDelayText(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + uint64_t(text[i] - L'0');
        // Holding the value at 32 bits here keeps the next multiplication by 10 within 64 bits,
        // however many digits follow.
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    // Comes before the sign, as negating the capped value would give 1.
    if (overflow)
        return 0xFFFFFFFFu;
    const uint32_t v = uint32_t(value);
    return negative ? uint32_t(0u - v) : v;
}
