/*
 * Checks the order in which an observer calls its receivers, and that a receiver's destruction
 * takes it off the list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/program/SkinObserver.h"

namespace {

struct Recorder : SkinReceiver {
    Recorder(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    int Receive(SkinChangedParam param) override {
        m_log.push_back(m_id);
        last = param;
        return 1;
    }
    std::vector<int>& m_log;
    int m_id;
    SkinChangedParam last;
};

} // namespace

TEST(SkinObserver, BroadcastsInRegistrationOrderAndForgetsDestroyedReceivers) {
    SkinObserver observer;
    std::vector<int> log;
    Recorder first(log, 1);
    {
        Recorder second(log, 2);
        observer.AddReceiver(&first);
        observer.AddReceiver(&second);
        observer.AddReceiver(nullptr);
        SkinChangedParam param;
        param.isColor = true;
        param.backColor = 0xFF102030;
        observer.Broadcast(param);
        EXPECT_EQ(second.last.backColor, 0xFF102030u);
    }
    // The second receiver is gone; a broadcast reaches only the first.
    observer.Broadcast(SkinChangedParam());
    // The first broadcast logs 1 and 2, the second logs 1 alone. The null that was added leaves no
    // entry and does not stop the others.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1}));
}
