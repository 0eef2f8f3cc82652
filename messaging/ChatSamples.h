#pragma once

// Sample chat rows of every kind, for the screens tool and for anyone who wants to see the
// message list and the input bar without a conversation.

#include "messaging/MessageListModel.h"

#include <QList>

namespace messaging::chatSamples {

// Time rows, received and own texts (one with a link and an emoji), pictures, a video, a
// location, voices (one playing, one not yet played), a robot's menu, and own messages that
// are delivering, failed and read.
QList<ChatRow> everyKind();

}  // namespace messaging::chatSamples
