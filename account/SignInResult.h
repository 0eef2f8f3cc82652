#pragma once

// The record of a signed-in account as a sign-in reply describes it: ids, names, phone, token,
// push ids, level and password. Nothing in the client fills it today (the signed-in teacher is
// the session manager's SignedInUser); it is kept for replies that carry this shape. Filled
// like every record: keys without a field are skipped, a null becomes "".

#include "foundation/model/Record.h"

namespace account {

class SignInResult : public foundation::model::Record
{
    KW_RECORD_FIELDS(SignInResult, Record, Invite_code, avatar, avatar_new, c_name, birthdate,
                     gender, id_card_no, pri_mobile, pushchannelid, pushuserid, remark, status,
                     studentid, teacherid, token, user_account, user_id, teacherlevel, pwd)
};

}  // namespace account
