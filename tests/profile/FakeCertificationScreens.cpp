#include "FakeCertificationScreens.h"

#include "shell/ScreenFactory.h"

KW_REGISTER_CLASS(FakeGradeChooser, "KWSelectGradeProjectViewController")
KW_REGISTER_CLASS(FakeLastStep, "RenZhengjiaoshiViewController")
