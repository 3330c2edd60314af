#include "app/model/AppModel.hpp"
