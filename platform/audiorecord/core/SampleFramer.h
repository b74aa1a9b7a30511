#pragma once
#include <cstddef>
#include <functional>
#include <vector>

// Cuts a stream of mono samples into overlapping analysis blocks: once a block's worth has arrived,
// every `hop` samples it hands out the latest `blockSize` samples, oldest first. One thread.
class CSampleFramer {
public:
    CSampleFramer(int blockSize, int hop);

    // A hop below 1 is taken as 1. Keeps the samples gathered so far.
    void SetHop(int hop);
    // Forgets every sample gathered; the next block needs a whole block's worth again.
    void Reset();
    // Calls onBlock(block) for every block completed by these samples; the block lives for the call.
    void Push(const float* samples, size_t count, const std::function<void(const float*)>& onBlock);

private:
    std::vector<float> m_Ring;
    std::vector<float> m_Block;
    size_t m_Write;  // next position in the ring
    size_t m_Filled; // samples in the ring, up to its size
    int m_Hop;
    int m_SinceBlock;
};
