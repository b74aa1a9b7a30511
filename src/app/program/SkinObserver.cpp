/*
 * Routes registration and broadcasts through one heap-allocated observer, which receivers
 * destroyed at exit can still reach.
 */
#include "app/program/SkinObserver.h"

SkinObserver* GetSkinObserver() {
    static SkinObserver* observer = new SkinObserver();
    return observer;
}

void AddSkinReceiver(SkinReceiver* receiver) {
    GetSkinObserver()->AddReceiver(receiver);
}

void BroadcastSkinChanged(SkinChangedParam param) {
    GetSkinObserver()->Broadcast(param);
}
