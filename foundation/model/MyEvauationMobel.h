#pragma once

#include "foundation/model/WXBaseModel.h"

// One evaluation that a student gave the teacher, filled from a record of the evaluations list.
class MyEvauationMobel : public WXBaseModel
{
    KW_MODEL(MyEvauationMobel, WXBaseModel, nickname, create_dt_format, msg_content,
             service_score, avatar, avatar_new, SN_rid, source_path_new, sourcePathFormats,
             sourcePathFormats_new, avg_score)
};
