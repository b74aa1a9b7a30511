/*
 * Replays captured key and mouse events through CMacroRecorder and compares the resulting rows
 * with a short text. Feed turns each Input into a hook event, passes it to the recorder with the
 * list's present state and applies the returned plan to the ListModel before the next event goes
 * in. A plan is therefore worked out against the rows and selection that the earlier ones left.
 * The recorder keeps state of its own from one Begin to the next, while the rows live in the
 * model, so a test that records keeps one recorder paired with one list.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/panels/MacroRecorder.h"

using HookProtocol::HookKeyEvent;
using HookProtocol::HookMouseEvent;

namespace {

// The action list as the editor keeps it, reduced to the events of its rows.
struct ListModel {
    std::vector<Json::Value> rows;
    int selected = -1;

    // With no selection, or an index past the end, selectedEvent stays as ListState builds it.
    CMacroRecorder::ListState State() const {
        CMacroRecorder::ListState s;
        s.count = int(rows.size());
        s.selected = selected;
        if (selected >= 0 && selected < s.count)
            s.selectedEvent = rows[size_t(selected)];
        return s;
    }
    // What the editor does with a plan.
    void Apply(const CMacroRecorder::Plan& plan) {
        if (plan.drop)
            return;
        if (plan.replace) {
            // A replace swaps the whole row and touches neither the selection nor a neighbour's
            // delay, so plan.event must already carry the direction and delay that are to be kept.
            rows[size_t(plan.row)] = plan.event;
            return;
        }
        // The insert comes first because aboveRow and select are indexes into the grown list.
        // Inserting before row 1 of two rows gives select 2, an index that exists only afterwards.
        rows.insert(rows.begin() + plan.row, plan.event);
        // A measured pause is known only when the next event arrives, so it is written back into
        // the row above. JsonCpp does not allow access by member name on a string value, hence the
        // isObject test.
        if (plan.aboveRow >= 0 && rows[size_t(plan.aboveRow)].isObject())
            rows[size_t(plan.aboveRow)]["Delay"] = std::to_string(plan.aboveDelay);
        if (plan.select >= 0)
            selected = plan.select;
    }
    // "d4/10@0": action, button, type and the JSON of "Delay" of each row.
    std::string Text() const {
        std::string s;
        for (const Json::Value& r : rows) {
            if (!s.empty())
                s += " ";
            if (!r.isObject()) {
                s += "?";
                continue;
            }
            Json::FastWriter w;
            // FastWriter ends its text with a newline, which pop_back removes. Writing the value
            // as JSON keeps the quotes, so the string "0" and the integer 0 look different in the
            // expected text.
            std::string delay = w.write(r["Delay"]);
            delay.pop_back();
            s += r["Action"].asString().substr(0, 1) + std::to_string(r["Button"].asInt()) + "/" +
                 std::to_string(r["Type"].asInt()) + "@" + delay;
        }
        return s;
    }
};

// One captured event: a key (scan code, extended) or a mouse message, at a tick.
struct Input {
    enum Kind { KeyDown, KeyUp, Mouse } kind;
    int family;
    unsigned code;  // scan code or mouse message
    unsigned extra; // extended flag or the X-button number
    uint32_t tick;
    // The default point lies outside kStopButton, so a click made without coordinates is recorded.
    short x = 500, y = 500;
};

Input Down(unsigned scan, uint32_t tick, int family = CMacroRecorder::kAppend) {
    return {Input::KeyDown, family, scan, 0, tick};
}
Input Up(unsigned scan, uint32_t tick, int family = CMacroRecorder::kAppend) {
    return {Input::KeyUp, family, scan, 0, tick};
}
Input Click(unsigned message, uint32_t tick, unsigned xButton = 0, short x = 500, short y = 500,
            int family = CMacroRecorder::kAppend) {
    return {Input::Mouse, family, message, xButton, tick, x, y};
}

const RECT kStopButton = {100, 100, 180, 130};

void Feed(CMacroRecorder& recorder, ListModel& list, const std::vector<Input>& inputs) {
    for (const Input& in : inputs) {
        if (in.kind == Input::Mouse) {
            HookMouseEvent e;
            e.message = uint16_t(in.code);
            e.xButton = uint16_t(in.extra);
            e.x = in.x;
            e.y = in.y;
            list.Apply(recorder.RecordMouse(in.family, e, kStopButton, list.State(), in.tick));
        } else {
            HookKeyEvent e;
            e.message = in.kind == Input::KeyDown ? WM_KEYDOWN : WM_KEYUP;
            e.scanCode = uint16_t(in.code);
            e.flags = in.extra ? LLKHF_EXTENDED : 0;
            list.Apply(recorder.RecordKey(in.family, e, list.State(), in.tick));
        }
    }
}

Json::Value Row(const char* action, int button, int type, Json::Value delay) {
    Json::Value r(Json::objectValue);
    r["Action"] = action;
    r["Button"] = button;
    r["Type"] = type;
    r["Delay"] = delay;
    return r;
}

} // namespace

// Mode 1 measures the pauses, 2 uses the fixed delay and 3 writes none. In the first case the
// repeats at 1100 and 1200 give no row, the release at 1250 gives the press at 1000 its 250, Shift
// at 1300 gives that release 50, and the press at 1400 gives Shift 100. The newest row holds "0"
// until another event follows.
TEST(MacroRecorder, CapturedEventsBecomeRowsWithTheirDelays) {
    // These are scan codes, but the rows hold HID usages: A becomes 4 and B becomes 5 under type
    // 10, while left Shift becomes 2 under type 9.
    constexpr unsigned A = 0x1E, B = 0x30, LShift = 0x2A;
    constexpr int before = CMacroRecorder::kBefore, after = CMacroRecorder::kAfter;
    constexpr int replace = CMacroRecorder::kReplace;
    const struct Case {
        const char* name;
        int mode;
        std::vector<Json::Value> rows; // the list before the recording
        int selected;
        // Mouse rows have type 1 and the button values 1 left, 2 right, 8 back and 16 forward. A
        // second left press without a release is dropped like a key repeat.
        std::vector<Input> inputs;
        const char* expected;
        int selectedAfter;
    } cases[] = {
        {"recorded delays: each row gets the pause after its event; repeats are dropped",
         1,
         {},
         -1,
         {Down(A, 1000), Down(A, 1100), Down(A, 1200), Up(A, 1250), Down(LShift, 1300), Down(A, 1400)},
         "d4/10@\"250\" u4/10@\"50\" d2/9@\"100\" d4/10@\"0\"",
         3},
        {"a pause beyond 16 bits is capped",
         1,
         {},
         -1,
         {Down(A, 1000), Up(A, 200000)},
         "d4/10@\"65535\" u4/10@\"0\"",
         1},
        {"the first event of a fresh editor leaves the rows there alone",
         1,
         {Row("down", 5, 10, "7")},
         -1,
         {Down(A, 1000), Up(A, 1040)},
         "d5/10@\"7\" d4/10@\"40\" u4/10@\"0\"",
         2},
        {"fixed delay of 120",
         2,
         {},
         -1,
         {Down(A, 1), Up(A, 2), Down(B, 3)},
         "d4/10@\"120\" u4/10@\"120\" d5/10@\"120\"",
         2},
        {"no delay", 3, {}, -1, {Down(A, 1), Up(A, 900)}, "d4/10@\"0\" u4/10@\"0\"", 1},
        {"before and after the selected row need a selection",
         3,
         {Row("down", 5, 10, "7")},
         -1,
         {Down(A, 1, before), Down(B, 2, after)},
         "d5/10@\"7\"",
         -1},
        {"before the selected row, which moves down",
         3,
         {Row("down", 5, 10, "7"), Row("up", 5, 10, "8")},
         1,
         {Down(A, 1, before)},
         "d5/10@\"7\" d4/10@\"0\" u5/10@\"8\"",
         2},
        {"before the first row: the new first row holds the integer 0",
         3,
         {Row("down", 5, 10, "7")},
         0,
         {Down(A, 1, before)},
         "d4/10@0 d5/10@\"7\"",
         1},
        {"after the selected row",
         2,
         {Row("down", 5, 10, "7"), Row("up", 5, 10, "8")},
         0,
         {Down(A, 1, after), Up(A, 2, after)},
         "d5/10@\"7\" d4/10@\"120\" u4/10@\"120\" u5/10@\"8\"",
         2},
        {"a replace takes the key, keeps direction and delay, also on a release",
         1,
         {Row("down", 7, 10, "77"), Row("up", 7, 10, "8")},
         0,
         {Down(B, 1, replace), Up(B, 2, replace)},
         "d5/10@\"77\" u7/10@\"8\"",
         0},
        {"side buttons share their messages: forward and back are two rows",
         3,
         {},
         -1,
         {Click(WM_XBUTTONDOWN, 1, XBUTTON2), Click(WM_XBUTTONDOWN, 2, XBUTTON1),
          Click(WM_XBUTTONUP, 3, XBUTTON1), Click(WM_XBUTTONDOWN, 4, 3)},
         "d16/1@\"0\" d8/1@\"0\" u8/1@\"0\"",
         2},
        {"the left click on the stop button is left out, the right one is not",
         3,
         {},
         -1,
         {Click(WM_LBUTTONDOWN, 1, 0, 120, 110), Click(WM_LBUTTONUP, 2, 0, 120, 110),
          Click(WM_RBUTTONDOWN, 3, 0, 120, 110), Click(WM_LBUTTONDOWN, 4), Click(WM_LBUTTONDOWN, 5),
          Click(WM_MOUSEMOVE, 6)},
         "d2/1@\"0\" d1/1@\"0\"",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case matters: one that had recorded before would give an
        // existing last row the pause since Begin, here 1000 - 900 = 100, where the fresh-editor
        // case expects "7" to stay.
        CMacroRecorder recorder;
        recorder.Begin(c.mode, 900, 120);
        ListModel list;
        list.rows = c.rows;
        list.selected = c.selected;
        Feed(recorder, list, c.inputs);
        EXPECT_EQ(c.expected, list.Text());
        EXPECT_EQ(c.selectedAfter, list.selected);
    }
}

TEST(MacroRecorder, AnEditorThatRecordedBeforeGivesTheOldLastRowItsPauseAndForgetsHeldKeysAtEachStart) {
    CMacroRecorder recorder;
    ListModel list;
    recorder.Begin(1, 0, 50);
    Feed(recorder, list, {Down(0x1E, 10)}); // A held when the recording stops
    recorder.Begin(1, 1000, 50);
    // The pause counts from the new start, 1300 - 1000 = 300, not from the press at 10. If A still
    // counted as held, this press would be dropped as a repeat.
    Feed(recorder, list, {Down(0x1E, 1300)});
    EXPECT_EQ("d4/10@\"300\" d4/10@\"0\"", list.Text()) << "the press after the new start counts";

    // A row whose data is no event keeps it.
    list.rows.push_back(Json::Value("not an event"));
    // The 100 ticks since the press at 1300 go to no row: the string is directly above, and the d4
    // row before it keeps its "0".
    Feed(recorder, list, {Up(0x1E, 1400)});
    EXPECT_EQ("d4/10@\"300\" d4/10@\"0\" ? u4/10@\"0\"", list.Text());
}

TEST(MacroRecorder, AFullListTakesNoMoreRowsButStillReplaces) {
    CMacroRecorder recorder;
    recorder.Begin(3, 0, 50);
    ListModel list;
    list.rows.assign(CMacroRecorder::kMaxRows, Row("down", 7, 10, "1"));
    list.selected = 0;
    // At kMaxRows the append and the insert are dropped, while a replace adds no row and goes
    // through. B is pressed twice with no release between, yet the second press still counts.
    Feed(recorder, list,
         {Down(0x1E, 1), Down(0x30, 2, CMacroRecorder::kAfter), Down(0x30, 3, CMacroRecorder::kReplace)});
    EXPECT_EQ(size_t(CMacroRecorder::kMaxRows), list.rows.size());
    EXPECT_EQ(0x05, list.rows[0]["Button"].asInt()) << "B's usage replaces the selected row's key";
    EXPECT_EQ(7, list.rows[1]["Button"].asInt());
}

TEST(MacroRecorder, TheFixedDelayTextReadsAsAnUnsignedNumber) {
    const struct {
        const wchar_t* text;
        uint32_t value;
    } cases[] = {{L"120", 120},
                 {L"  7x", 7},
                 {L"+8", 8},
                 {L"-5", 4294967291u},
                 {L"", 0},
                 {L"abc", 0},
                 {L"99999999999", 4294967295u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // A minus sign wraps, so "-5" gives 4294967296 - 5 = 4294967291, while a number too large
        // for 32 bits stops at the maximum. The 16-bit cap is not applied here.
        EXPECT_EQ(c.value, CMacroRecorder::ParseDelayText(c.text));
    }
}
