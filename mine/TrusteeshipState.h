#pragma once

#include "foundation/model/Record.h"

namespace mine {

// Whether the teacher's phone is in trusteeship ("1") or not ("0"). An empty state reads as
// "0", and is stored as "0" once read.
class TrusteeshipState : public foundation::model::Record
{
    KW_RECORD_FIELDS(TrusteeshipState, foundation::model::Record, status)

public:
    QString readStatus()
    {
        if (!status.isValid() || status.isNull() || status.toString().isEmpty())
            status = QStringLiteral("0");
        return status.toString();
    }
};

}  // namespace mine
