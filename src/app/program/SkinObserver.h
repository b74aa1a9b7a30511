#pragma once
#include <map>

#include "dui/UIlib.h"

// What the skin picker broadcasts: a colour (isColor) or a background image (a skin image name or
// a file path).
struct SkinChangedParam {
    bool isColor = false;
    DWORD backColor = 0;
    DuiLib::CDuiString backImage;
};

template <typename ReturnT, typename ParamT> class ReceiverImplBase;

template <typename ReturnT, typename ParamT> class ObserverImplBase {
public:
    virtual ~ObserverImplBase() = default;
    virtual void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual ReturnT Broadcast(ParamT param) = 0;
    virtual ReturnT Notify(ParamT param) = 0;
};

template <typename ReturnT, typename ParamT> class ReceiverImplBase {
public:
    virtual ~ReceiverImplBase() = default;
    virtual int AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual void RemoveObserver() = 0;
    virtual ReturnT Receive(ParamT param) = 0;
    virtual ReturnT Respond(ParamT param, ObserverImplBase<ReturnT, ParamT>* observer) = 0;
};

// Receivers in registration order (a running number keys them). UI thread only.
template <typename ReturnT, typename ParamT> class ObserverImpl : public ObserverImplBase<ReturnT, ParamT> {
public:
    void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) override {
        if (!receiver)
            return;
        m_Receivers[m_Next] = receiver;
        receiver->AddObserver(this);
        ++m_Next;
    }
    void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) override {
        if (!receiver)
            return;
        for (auto it = m_Receivers.begin(); it != m_Receivers.end(); ++it) {
            if (it->second == receiver) {
                m_Receivers.erase(it);
                return;
            }
        }
    }
    ReturnT Broadcast(ParamT param) override {
        // A receiver may unregister while it receives; walk a copy.
        const auto receivers = m_Receivers;
        for (const auto& entry : receivers)
            entry.second->Receive(param);
        return ReturnT();
    }
    ReturnT Notify(ParamT param) override {
        const auto receivers = m_Receivers;
        for (const auto& entry : receivers)
            entry.second->Respond(param, this);
        return ReturnT();
    }

private:
    std::map<int, ReceiverImplBase<ReturnT, ParamT>*> m_Receivers;
    int m_Next = 0;
};

template <typename ReturnT, typename ParamT> class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT> {
public:
    // Unregisters from every observer, so that no broadcast reaches a destroyed receiver.
    ~ReceiverImpl() override { RemoveObserver(); }
    int AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) override {
        m_Observers[m_Next++] = observer;
        return int(m_Observers.size());
    }
    void RemoveObserver() override {
        const auto observers = m_Observers;
        m_Observers.clear();
        for (const auto& entry : observers)
            entry.second->RemoveReceiver(this);
    }
    ReturnT Receive(ParamT) override { return ReturnT(); }
    ReturnT Respond(ParamT, ObserverImplBase<ReturnT, ParamT>*) override { return ReturnT(); }

private:
    std::map<int, ObserverImplBase<ReturnT, ParamT>*> m_Observers;
    int m_Next = 0;
};

using SkinObserver = ObserverImpl<int, SkinChangedParam>;
using SkinReceiver = ReceiverImpl<int, SkinChangedParam>;

// The process-wide skin observer, created on first use and never destroyed. UI thread.
SkinObserver* GetSkinObserver();
void AddSkinReceiver(SkinReceiver* receiver);
void BroadcastSkinChanged(SkinChangedParam param);
