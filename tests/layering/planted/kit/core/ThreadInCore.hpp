#include <vector>
#include <thread>
