#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "link/hid/DeviceInfoBlock.h"
#include "link/hid/HidCommandPacket.h"
#include "link/hid/HidDevice.h"
#include "mfc/CriticalSection.h"

// The command transport of one device: 64-byte requests through the wired or the receiver
// interface, split into chunks that fit the link, each answered by one 64-byte reply.
// Senders return HID_RESULT_* codes (see HidCommandPacket.h).
class CHidChannel {
public:
    CHidChannel();
    ~CHidChannel();
    CHidChannel(const CHidChannel&) = delete;
    CHidChannel& operator=(const CHidChannel&) = delete;

    // 2 selects the receiver (chunks of 24 bytes); any other mode the cable (56 bytes).
    void SetConnectionMode(int mode);
    // Refused above 512 bytes.
    bool SetBlockLength(uint16_t length);

    int Transact(const uint8_t* request, unsigned requestLength, uint8_t* reply, unsigned replyLength,
                 DWORD* bytesRead);
    // Untraced, with the shorter time-outs of the live colour stream.
    int TransactQuiet(const uint8_t* request, unsigned requestLength, uint8_t* reply, unsigned replyLength,
                      DWORD* bytesRead);

    int SendBegin();
    int SendEnd();
    int ReadDeviceInfo(DeviceInfoBlock& destination);
    int ReadConfig(uint8_t* destination, unsigned count, unsigned startOffset);
    int WriteConfig(const uint8_t* source, unsigned count, unsigned startOffset);
    int ReadKeyTable(uint8_t* destination);
    int WriteKeyTable(const uint8_t* source, int blockIndex);
    int WriteKeyTableB(const uint8_t* source, int blockIndex);
    int WriteFnKeyTable(const uint8_t* source, int blockIndex);
    int ReadKeyColorTable(uint8_t* destination, unsigned count, unsigned blockIndex, unsigned blockSize);
    int WriteKeyColorTable(const uint8_t* source, unsigned count, unsigned blockIndex, unsigned blockSize);
    // Chunks offered while another transaction runs are dropped, not queued: the stream
    // sends a fresh frame every 50 ms anyway.
    int StreamKeyColors(const uint8_t* source, unsigned count);
    int WriteMacroImage(const uint8_t* source, unsigned count);
    int WriteRecoilData(const uint8_t* source, unsigned count);
    // Copies at most the 56 data bytes of the reply.
    int ReadStatus(uint8_t* destination, unsigned count, unsigned offset);
    int ReadLedIndexTable(uint8_t* destination);
    int SendLightControl();
    // True on the cable; through the receiver true only when the wireless device answers.
    bool CheckDongleLink();

    bool IsBusy() const { return m_Busy.load() != 0; }

    // Key-table block length in bytes; the LED map is a third of it.
    uint16_t m_BlockLength;
    // Number of transactions running on this channel (not 0 means busy).
    std::atomic<int> m_Busy;
    // Set by the users once the interface this channel sends through is open; cleared before
    // they close it (under the I/O lock), and checked again under that lock by each transaction.
    std::atomic<int> m_Open;
    CHidDevice m_WiredDevice;
    CHidDevice m_ReceiverDevice;
    // Held around each transaction's report I/O, and by users while they open or close
    // the interfaces.
    CCriticalSection m_IoLock;
    // Held by the listeners while they open or close the receiver interface.
    CCriticalSection m_ReceiverAttachLock;
    CCriticalSection m_CommandLock;
    CCriticalSection m_LightDataLock;
    // 1 when commands go through the receiver interface.
    std::atomic<int> m_Receiver;
    // Data bytes per packet.
    std::atomic<uint8_t> m_ChunkSize;

private:
    enum class ChunkLock { Command, LightData, None };

    int RunTransaction(const uint8_t* request, unsigned requestLength, uint8_t* reply, unsigned replyLength,
                       DWORD* bytesRead, bool quiet);
    int TransactUnder(ChunkLock lock, const uint8_t* request, uint8_t* reply, bool quiet);
    // One packet without data; its reply is left in reply.
    int SendSingle(uint8_t command, uint8_t length, uint16_t offset, uint8_t (&reply)[HidCommandPacket::kSize]);
    int Transfer(uint8_t command, const uint8_t* source, uint8_t* destination, unsigned count,
                 unsigned baseOffset, unsigned chunkSize, ChunkLock lock, bool stream);
    int WriteKeyBlock(uint8_t command, const uint8_t* source, int blockIndex);
};
