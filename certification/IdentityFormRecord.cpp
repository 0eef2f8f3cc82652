#include "certification/IdentityFormRecord.h"

namespace certification {

IdentityFormRecord &IdentityFormRecord::shared()
{
    // A function-local static is made once, even when two threads ask at the same moment.
    static IdentityFormRecord record;
    return record;
}

void IdentityFormRecord::initModel()
{
    lifePhotoUploaded = false;
    avatarUploaded = false;
    teachingAge.clear();
    area_id.clear();
    gradeCode.clear();
    subjectCode.clear();
    teachingPlace.clear();
    famousLabel.clear();
    position.reset();
}

}  // namespace certification
