#include "kit/analysis/Fft.hpp"
#include "app/model/AppModel.hpp"
