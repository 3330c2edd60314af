#include "app/nowhere/Thing.hpp"
