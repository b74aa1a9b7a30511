#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include <json/json.h>

#include "hookdll/HookProtocol.h"

// The recording logic of the macro editor, apart from its controls: which captured key and mouse
// button events become action rows, where a row goes, and the delays it and the row above it get.
// The caller hands in the action list's row count and selection (and, for a replace, the selected
// row's event) with the current tick, and carries out the plan; nothing here touches a window or
// the clock, so one object serves one editor on the UI thread.
class CMacroRecorder {
public:
    // Placement of a recorded event, as the capture mode that delivered it.
    enum Family { kAppend = 4, kBefore = 8, kAfter = 16, kReplace = 32 };
    // Delay modes: the time measured between events, a fixed delay, no delay.
    enum DelayMode { kRecordedDelay = 1, kFixedDelay = 2, kNoDelay = 3 };
    static constexpr int kMaxRows = 4000;
    static constexpr uint32_t kMaxDelay = 65535;

    // What the action list looks like when an event arrives.
    struct ListState {
        int count = 0;
        int selected = -1;
        // The selected row's event (its parsed user data); used by a replace only.
        Json::Value selectedEvent;
    };

    // What to do with the list. Nothing when drop is set.
    struct Plan {
        bool drop = true;
        // A replace rebuilds row `row` from event; otherwise event becomes a new row at `row`.
        bool replace = false;
        int row = -1;
        Json::Value event;
        // The row whose "Delay" (and delay edit) becomes aboveDelay; -1 for none.
        int aboveRow = -1;
        uint32_t aboveDelay = 0;
        // The row to select afterwards (-1: the selection stays) and whether the list is to be
        // scrolled to it shortly.
        int select = -1;
        bool scroll = false;
    };

    // Starts a recording at tick now: the delay mode, the fixed delay used in mode 2, and the
    // recorders' input memories cleared, so that a key held over from the last recording counts.
    void Begin(int delayMode, uint32_t now, uint32_t fixedDelay);

    // One key event of the hook; family is the placement of the message that carried it.
    Plan RecordKey(int family, const HookProtocol::HookKeyEvent& event, const ListState& list, uint32_t now);
    // One mouse button event; a left press or release inside stopButton (screen coordinates) is the
    // click that ends the recording and is dropped.
    Plan RecordMouse(int family, const HookProtocol::HookMouseEvent& event, const RECT& stopButton,
                     const ListState& list, uint32_t now);

    int GetDelayMode() const { return m_DelayMode; }
    uint32_t GetFixedDelay() const { return m_FixedDelay; }
    uint32_t GetLastTick() const { return m_LastTick; }
    bool HasPreviousEvent() const { return m_HasPrevEvent; }

    // The fixed-delay edit's text as an unsigned decimal number: leading blanks and a sign
    // allowed, a minus negating modulo 2^32, no digits 0, overflow the largest value.
    static uint32_t ParseDelayText(const std::wstring& text);

private:
    struct Identified {
        bool down = false;
        int button = 0;
        int type = 0;
    };
    static int FamilySlot(int family);
    bool IdentifyKey(int slot, const HookProtocol::HookKeyEvent& event, Identified& out);
    bool IdentifyMouse(int slot, const HookProtocol::HookMouseEvent& event, const RECT& stopButton,
                       Identified& out);
    Plan Place(int family, const Identified& id, const ListState& list, uint32_t now);

    int m_DelayMode = kRecordedDelay;
    bool m_HasPrevEvent = false;
    uint32_t m_FixedDelay = 50;
    uint32_t m_LastTick = 0;
    // Per placement family: the last key press taken (scan code | extended << 16; -1 none) and
    // the last mouse row taken (-1 none).
    std::array<int32_t, 4> m_KeyMemory{{-1, -1, -1, -1}};
    std::array<int32_t, 4> m_MouseMemory{{-1, -1, -1, -1}};
};
