#include "splash/model/SplashModel.h"

void SplashModel::init() {}
