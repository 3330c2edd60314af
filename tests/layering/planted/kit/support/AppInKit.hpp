#include "app/render/FrameRenderer.hpp"
