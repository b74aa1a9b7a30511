#pragma once
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pages/common/AudioLightInfo.h"
#include "audiorecord/AudioRecordProtocol.h"

// The main program's side of what it and the audio companion ("AudioRecord.exe") agree on (the
// names, codes and frame kinds are the companion's protocol header): the order of the control
// codes, the buffer sizes and the 40-byte colour block. Pure data and codecs; any thread.
namespace AudioRecordProtocol {

constexpr const wchar_t* kExecutableName = L"AudioRecord.exe";

// The companion's mutex, window class and window title.
struct Names {
    std::wstring mutexName = kMutexName;
    std::wstring windowClass = kWindowClass;
    std::wstring windowTitle = kWindowTitle;
};

// WM_AUDIORECORD_CONTROL wParam values, in the order they are sent; the first connect code
// carries the main window's handle in lParam.
constexpr WPARAM kConnectCodes[3] = {kSetTarget, kResetCapture, kStartSending};
constexpr WPARAM kStopCodes[3] = {kStopSending, kReleaseCapture, kQuit};

// WM_COPYDATA dwData: the colour block to the companion, spectrum frames and band records back.
constexpr ULONG_PTR kStyleData = kCopyColour;
constexpr ULONG_PTR kFrameData = kCopySpectrum;
constexpr ULONG_PTR kBandData = kCopyBands;
constexpr size_t kFrameValues = kSpectrumBins;
constexpr size_t kFrameMaxBytes = kFrameValues * 4;
constexpr size_t kBandValues = kBandCount;
constexpr size_t kBandMaxBytes = 24;

// Colour block: int32 red at 0, green at 4, blue at 8 (levels 0 to 9), zero from 12 to 39.
constexpr size_t kStyleBlockSize = kColourBlockSize;
using StyleBlock = std::array<uint8_t, kStyleBlockSize>;
static_assert(sizeof(StyleBlock) == 40, "the colour block is 40 bytes");

constexpr int kMaxLevel = 9;

// The band record: one unsigned byte per band, each widened to the int32 the keyboard takes;
// bands beyond size read 0.
using BandLevels = std::array<int32_t, kBandValues>;
BandLevels DecodeBandRecord(const void* data, size_t size);

// Levels are clamped to 0..9 and a green of 0 goes out as 1 (the companion reads 0 as unset).
StyleBlock EncodeStyleBlock(int red, int green, int blue);
// The active group of the record; a style outside 0..3 sends group 0.
StyleBlock EncodeStyleBlock(const AudioLightInfo& info);
// False when the size is not 40 or a level lies outside 0..9; outputs untouched then.
bool DecodeStyleBlock(const void* data, size_t size, int& red, int& green, int& blue);

} // namespace AudioRecordProtocol
