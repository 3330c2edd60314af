#include "kit/web/WebPage.hpp"
