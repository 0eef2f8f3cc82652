#include "FakeCertificationScreens.h"
