#include "kit/analysis/Fft.hpp"
#include "app/session/AppModel.hpp"
