#include "kit/web/WebPage.hpp"
#include "kit/resources/Resources.hpp"
