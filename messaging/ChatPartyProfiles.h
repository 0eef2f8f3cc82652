#pragma once

// Both sides' chat profiles in the shape of the chat extension dictionary, filled from such a
// dictionary. Nothing in the client makes one yet; it is kept for the chat views to come.

#include "foundation/model/Record.h"

namespace messaging {

class ChatPartyProfiles : public foundation::model::Record
{
    KW_RECORD_FIELDS(ChatPartyProfiles, foundation::model::Record, avatar, avatar_new, tag_avatar,
                     tag_avatar_new, nickname, tag_nickname, gender, tag_gender, role, tag_role,
                     user_id, type)
};

}  // namespace messaging
