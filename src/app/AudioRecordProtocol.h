#pragma once
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/AudioLightInfo.h"

// What the main program and the audio companion ("AudioRecord.exe") agree on: the names the
// companion runs under, the control codes of WM_AUDIORECORD_CONTROL, the WM_COPYDATA kinds and
// the 40-byte colour block. Pure data and codecs; any thread.
namespace AudioRecordProtocol {

constexpr const wchar_t* kExecutableName = L"AudioRecord.exe";

// The companion's mutex, window class and window title, built from the program title.
struct Names {
    std::wstring mutexName;
    std::wstring windowClass;
    std::wstring windowTitle;
};
Names NamesForTitle(const wchar_t* programTitle);

// WM_AUDIORECORD_CONTROL wParam values, in the order they are sent; the first connect code
// carries the main window's handle in lParam.
constexpr WPARAM kConnectCodes[3] = {0, 3, 1};
constexpr WPARAM kStopCodes[3] = {2, 4, 5};

// WM_COPYDATA dwData: the colour block to the companion, spectrum frames and band records back.
constexpr ULONG_PTR kStyleData = 10;
constexpr ULONG_PTR kFrameData = 1;
constexpr ULONG_PTR kBandData = 2;
constexpr size_t kFrameValues = 500;
constexpr size_t kFrameMaxBytes = kFrameValues * 4;
constexpr size_t kBandValues = 6;
constexpr size_t kBandMaxBytes = 24;

// Colour block: int32 red at 0, green at 4, blue at 8 (levels 0 to 9), zero from 12 to 39.
constexpr size_t kStyleBlockSize = 40;
using StyleBlock = std::array<uint8_t, kStyleBlockSize>;
static_assert(sizeof(StyleBlock) == 40, "the colour block is 40 bytes");

constexpr int kMaxLevel = 9;

// Levels are clamped to 0..9 and a green of 0 goes out as 1 (the companion reads 0 as unset).
StyleBlock EncodeStyleBlock(int red, int green, int blue);
// The active group of the record; a style outside 0..3 sends group 0.
StyleBlock EncodeStyleBlock(const AudioLightInfo& info);
// False when the size is not 40 or a level lies outside 0..9; outputs untouched then.
bool DecodeStyleBlock(const void* data, size_t size, int& red, int& green, int& blue);

} // namespace AudioRecordProtocol
