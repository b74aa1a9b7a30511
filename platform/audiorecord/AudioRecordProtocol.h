#pragma once
#include <cstdint>

// What the configuration program and its sound-capture companion "AudioRecord.exe" agree on.
// Header-only and free of Windows calls so that both executables (and their tests) include it.
namespace AudioRecordProtocol {

// The configuration program's title; the companion's names are built from it with nothing between.
#define AUDIORECORD_PROGRAM_TITLE L"TARVIK Zerove Keyboard Voraz"

constexpr const wchar_t* kMutexName = AUDIORECORD_PROGRAM_TITLE L"AudioRecord";
constexpr const wchar_t* kWindowClass = AUDIORECORD_PROGRAM_TITLE L"AudioRecord";
constexpr const wchar_t* kWindowTitle = AUDIORECORD_PROGRAM_TITLE L"AUDIORECORD";
// Registered with RegisterWindowMessage; wParam carries one of the control codes below.
constexpr const wchar_t* kControlMessageName = L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";

// Control codes (wParam of the control message). The companion answers every code with 1 once it
// has taken it in, 0 for an unknown code. Connect sends 0, 3, 1; stop sends 2, 4, 5.
enum ControlCode : uint32_t {
    kSetTarget = 0,      // lParam: the window that receives the frames (0 forgets the target)
    kStartSending = 1,   // frames flow to the target from now on (capture opens if it is not open)
    kStopSending = 2,    // no frame is sent after this returns, save at most one already on its way
    kResetCapture = 3,   // drops the samples gathered so far and (re)opens the capture device
    kReleaseCapture = 4, // closes the capture device; the companion then sleeps until the next code
    kQuit = 5,           // the companion closes its window and its process ends soon after
};

// WM_COPYDATA kinds (dwData). The companion sends with wParam = its own window.
constexpr uint32_t kCopySpectrum = 1; // to the target: kSpectrumBins int32 values
constexpr uint32_t kCopyBands = 2;    // to the target: kBandCount bytes
constexpr uint32_t kCopyColour = 10;  // to the companion: 40 bytes, int32 red, green, blue (0..9), rest 0
constexpr uint32_t kColourBlockSize = 40;

// A spectrum frame: the magnitudes of FFT bins 0..499 of a 1024-sample Hann-windowed block of the
// playing sound (mono mix, at the device's rate; bin k is k * rate / 1024 Hz), about 30 a second.
// Each value is the amplitude of a sine at that bin relative to full scale, times kFullScale: a
// full-scale sine on a bin reads 4096, music at a normal level reads a few tens to a few hundreds
// in its strong bins. Values are clamped to 0..kMaxBinValue, so that squares of differences of
// values stay far inside 32 bits. Silence (or no capture device) is a frame of zeros.
constexpr int kFftSize = 1024;
constexpr int kSpectrumBins = 500;
constexpr int kFullScale = 4096;
constexpr int kMaxBinValue = 4 * kFullScale;
constexpr int kFramesPerSecond = 30;

// The band record sent after each spectrum frame: six bytes, band levels 0..255 from low to high,
// bands 20-150 Hz, 150-400 Hz, 400-1000 Hz, 1-2.5 kHz, 2.5-6 kHz, 6 kHz up to the last bin. A level
// is the strongest bin of the band on a decibel scale: 0 at -60 dBFS or below, 255 at full scale
// (a full-scale sine), linear in dB between (so -20 dBFS reads 170). A band with no bin reads 0.
constexpr int kBandCount = 6;
constexpr int kBandEdgesHz[kBandCount + 1] = {20, 150, 400, 1000, 2500, 6000, 1 << 30};
constexpr int kBandFloorDb = -60;

} // namespace AudioRecordProtocol
