#pragma once
#include <cstdint>
#include <string>

#include <json/json.h>

#include "dui/UIlib.h"

// The palette file "color_option_info.config": the colour window's 20 preset colours, its 20 user
// colour slots and the selection of each, under "coloroptioninfo". Reads never throw: a missing,
// empty or unparsable file reads as null, and a member of the wrong type as missing. Writers read
// the whole file, change only their own keys and write it back atomically; a file that cannot be
// parsed is kept as "<path>.bad" before anything replaces it. UI thread only.
class CColorOptionFile {
public:
    static constexpr int kSlots = 20;

    // Folders end in a backslash.
    CColorOptionFile(const DuiLib::CDuiString& dataFolder, const DuiLib::CDuiString& defaultFolder);

    static DuiLib::CDuiString FileName() { return L"color_option_info.config"; }

    const DuiLib::CDuiString& Path() const { return m_Path; }
    // The document; when the file is missing or broken it is first replaced by the default copy.
    // False when that replacement could not be written or there is no readable default (the
    // document is then null and the file is left as it is).
    bool Open(Json::Value& document);
    Json::Value Read() const;
    // Writes the document over the file, keeping a broken file as "<path>.bad" first.
    bool Write(const Json::Value& document);

    // The stored preset selection; false when the file holds none.
    static bool PresetSelection(const Json::Value& document, int& index);
    // A preset's stored colour; false when the preset holds no "color".
    static bool ReadPreset(const Json::Value& document, int index, uint32_t& colour);
    // A slot's colour text and user data; false when the slot holds no "color".
    static bool ReadSlot(const Json::Value& document, int slot, uint32_t& colour, std::string& userData);
    // Setters on a document; a member of the wrong type is replaced; an index outside 0-19 is ignored.
    static void SetPreset(Json::Value& document, int index, uint32_t colour);
    static void SetPresetSelection(Json::Value& document, int index);
    static void SetSlot(Json::Value& document, int slot, uint32_t colour, const std::string& userData);
    static void SetSlotSelection(Json::Value& document, int slot);

    // Unsigned hexadecimal without prefix; the value of the leading hexadecimal digits (0 when
    // there are none); more than eight digits keep the low 32 bits.
    static uint32_t ParseColor(const std::string& text);

private:
    DuiLib::CDuiString m_Path;
    DuiLib::CDuiString m_DefaultPath;
};
