#include "app/session/AppModel.hpp"
