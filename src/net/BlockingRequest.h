#pragma once

#include "net/MessageDataType.h"
#include "net/NetWorkManager.h"

// Requests the reply of that type the way the host-message sequences do: a GET in blocking mode
// (input off while it runs, the loading window when it is slow). callBack runs for an accepted
// reply, failedBack when none came; either may be empty.
void SendBlockingGet(const MessageData::ReplyType& type, NetWorkManager::Action callBack,
                     NetWorkManager::Action failedBack = {});
