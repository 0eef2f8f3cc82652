// The profile screens that other subsystems (certification, plans) open by their old class
// names through the screen factory; the personal centre registers beside its own code.
#include "profile/AchievementsScreen.h"
#include "profile/GuaranteesEditorScreen.h"
#include "profile/IntroductionEditorScreen.h"
#include "profile/PhotoCropScreen.h"
#include "profile/TeachingAddressListScreen.h"
#include "profile/TeachingFeaturesEditorScreen.h"
#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/editors/TeachingAddressChooserScreen.h"
#include "shell/ScreenFactory.h"

namespace profile {

KW_REGISTER_CLASS(AchievementsScreen, "ResultsAddViewController")
KW_REGISTER_CLASS(IntroductionEditorScreen, "personalLntroductionViewController")
KW_REGISTER_CLASS(TeachingFeaturesEditorScreen, "AssessmentViewController")
KW_REGISTER_CLASS(GuaranteesEditorScreen, "TeacherCareViewController")
KW_REGISTER_CLASS(TeachingAddressChooserScreen, "ChooseTeacherAddressViewController")
KW_REGISTER_CLASS(PhotoCropScreen, "KWMyPhotoCropViewController")
KW_REGISTER_CLASS(FamousLabelChooserScreen, "TeacherLabelViewController")
KW_REGISTER_CLASS(TeachingAddressListScreen, "KWAdressListViewController")

}  // namespace profile
