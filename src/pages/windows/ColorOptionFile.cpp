/*
 * Loads and stores the palette's JSON file and gives typed access to its presets, user slots and
 * selections. Open, Read and Write work on the disk, while the static getters and setters only
 * touch a document the caller holds, so a change takes a Read, the setters and then a Write. Write
 * checks the file already on disk and refuses to replace a broken one unless a copy of it was
 * kept. Colours are stored as hexadecimal text, which ParseColor turns back into numbers.
 */
#include "pages/windows/ColorOptionFile.h"

#include <windows.h>

#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"

using namespace DuiLib;
using namespace JsonAccess;

namespace {

const char kRoot[] = "coloroptioninfo";
const char kPresets[] = "palletDialogcoloroption";
const char kPresetSelection[] = "palletDialogcoloroption_selectitem";
const char kSlotList[] = "palletDialogcollectcoloroption";
const char kSlotSelection[] = "palletDialogcollectcoloroption_selectitem";

// Text that holds something other than a JSON document; a file holding "null" is whole. So is
// one the reader does not take whole: one larger than any file of the program, or one whose text
// stops at a zero byte, would lose the rest to a rewrite.
bool IsBrokenFile(const CDuiString& path) {
    WIN32_FILE_ATTRIBUTE_DATA info = {};
    // A file whose attributes cannot be read, such as a missing one, is not called broken, so
    // Write goes on without asking for a copy.
    if (!::GetFileAttributesExW(path.GetData(), GetFileExInfoStandard, &info))
        return false;
    // The size comes in two 32-bit halves. Widening before the shift keeps the high half, so a
    // file of 4 GB or more is not taken for a small one.
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > static_cast<unsigned long long>(JsonFileHelper::kMaxJsonFileBytes))
        return true;
    const std::string text = JsonFileHelper::readjsonFile(path);
    if (text.size() != size)
        return true;
    // Blank text holds nothing worth a copy and may simply be overwritten.
    if (IsBlankText(Utf8ToDuiString(text)))
        return false;
    // A value other than null proves that the text was parsed. Null is ambiguous, either a failed
    // parse or a literal null, so the text itself decides below.
    if (!JsonFileHelper::ReadJsonFile(path).isNull())
        return false;
    // Skips white space and the bytes of a UTF-8 byte order mark before comparing. An indented
    // null is therefore whole, while a cut-off text such as {"a": is broken.
    const size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return text.compare(first == std::string::npos ? 0 : first, 4, "null") != 0;
}

// Returns a reference into the caller's document, so assigning through it changes that document.
// Callers check the index first, because the cast to an unsigned type would turn -1 into a huge
// one.
Json::Value& Entry(Json::Value& document, const char* list, int index) {
    return SlotAt(JsonAccess::Slot(JsonAccess::Slot(document, kRoot), list), Json::ArrayIndex(index));
}

} // namespace

CColorOptionFile::CColorOptionFile(const CDuiString& dataFolder, const CDuiString& defaultFolder)
    : m_Path(dataFolder + FileName()), m_DefaultPath(defaultFolder + FileName()) {}

bool CColorOptionFile::Open(Json::Value& document) {
    // A null document alone cannot tell a locked file from a missing or broken one. This flag
    // does, and only the latter two are replaced by the default.
    bool heldOpen = false;
    document = JsonFileHelper::ReadJsonFile(m_Path, &heldOpen);
    if (!document.isNull())
        return true;
    if (heldOpen) {
        // Another program has the file; it is left alone and the window shows the skin's slots.
        DebugLogF(L"color option file held open: %s\n", m_Path.GetData());
        return false;
    }
    document = JsonFileHelper::ReadJsonFile(m_DefaultPath);
    if (document.isNull()) {
        // A file holding null would only hide the default once it is there again.
        DebugLogF(L"color option default missing or unreadable: %s; nothing written\n",
                  m_DefaultPath.GetData());
        return false;
    }
    // Goes through Write so that a broken file is copied before the default replaces it. If that
    // fails, the caller gets false but still holds the default document.
    return Write(document);
}

Json::Value CColorOptionFile::Read() const {
    return JsonFileHelper::ReadJsonFile(m_Path);
}

bool CColorOptionFile::Write(const Json::Value& document) {
    // The copy is attempted only for a broken file, and a failed copy stops the write, so the old
    // content stays on disk.
    if (IsBrokenFile(m_Path) && !JsonFileHelper::KeepBadCopy(m_Path)) {
        DebugLogF(L"color option file not replaced, no copy kept: %s\n", m_Path.GetData());
        return false;
    }
    return JsonFileHelper::WriteJsonFile(m_Path, document);
}

bool CColorOptionFile::PresetSelection(const Json::Value& document, int& index) {
    const Json::Value& value = Peek(Peek(document, kRoot), kPresetSelection);
    // A missing member or one holding text counts as no selection and leaves index as the caller
    // set it. The number's range is not checked here.
    if (!value.isNumeric() && !value.isBool())
        return false;
    index = ToInt(value);
    return true;
}

bool CColorOptionFile::ReadPreset(const Json::Value& document, int index, uint32_t& colour) {
    // Tested before the cast to an unsigned index below. On every false return colour is
    // untouched, so the caller's own value stands.
    if (index < 0 || index >= kSlots)
        return false;
    const Json::Value& text = Peek(PeekAt(Peek(Peek(document, kRoot), kPresets), Json::ArrayIndex(index)), "color");
    if (text.isNull())
        return false;
    colour = ParseColor(ToText(text));
    return true;
}

bool CColorOptionFile::ReadSlot(const Json::Value& document, int slot, uint32_t& colour, std::string& userData) {
    if (slot < 0 || slot >= kSlots)
        return false;
    const Json::Value& entry = PeekAt(Peek(Peek(document, kRoot), kSlotList), Json::ArrayIndex(slot));
    const Json::Value& text = Peek(entry, "color");
    // Only "color" decides whether the slot is filled in the document; on false neither output has
    // been changed.
    if (text.isNull())
        return false;
    colour = ParseColor(ToText(text));
    userData = ToText(Peek(entry, "UserData"));
    return true;
}

void CColorOptionFile::SetPreset(Json::Value& document, int index, uint32_t colour) {
    if (index < 0 || index >= kSlots)
        return;
    // Must stay in a form ParseColor reads back: hexadecimal digits without a prefix.
    JsonAccess::Slot(Entry(document, kPresets, index), "color") = FormatHex8(colour);
}

void CColorOptionFile::SetPresetSelection(Json::Value& document, int index) {
    JsonAccess::Slot(JsonAccess::Slot(document, kRoot), kPresetSelection) = index;
}

void CColorOptionFile::SetSlot(Json::Value& document, int slot, uint32_t colour, const std::string& userData) {
    if (slot < 0 || slot >= kSlots)
        return;
    Json::Value& entry = Entry(document, kSlotList, slot);
    JsonAccess::Slot(entry, "color") = FormatHex8(colour);
    JsonAccess::Slot(entry, "UserData") = userData;
}

void CColorOptionFile::SetSlotSelection(Json::Value& document, int slot) {
    JsonAccess::Slot(JsonAccess::Slot(document, kRoot), kSlotSelection) = slot;
}

// Builds the value digit by digit and stops at the first other character: "1Fg" gives 0x1F, and
// "0x12" gives 0 because the x ends it.
uint32_t CColorOptionFile::ParseColor(const std::string& text) {
    uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Each step moves the value up by four bits. The type is unsigned, so excess high bits
        // just drop out: "123456789" ends as 0x23456789.
        value = value << 4 | uint32_t(digit);
    }
    return value;
}
