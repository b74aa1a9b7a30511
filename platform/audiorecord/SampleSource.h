#pragma once
#include <vector>

// Where the companion's sound comes from. Used by the capture worker thread only, from Open to
// Close; Open may be called again after Close.
class CSampleSource {
public:
    virtual ~CSampleSource() = default;

    // False when the source cannot deliver now (no device, device busy); the caller retries later.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The rate of the mono samples Read gives, valid from a successful Open.
    virtual int SampleRate() const = 0;
    // Appends the mono samples (full scale +-1) that arrived since the last call, silence included;
    // false when the source broke (device removed or changed) and must be closed and opened again.
    virtual bool Read(std::vector<float>* mono) = 0;
};
