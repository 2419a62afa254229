#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

// Facts about the device the program runs on, each as a name and a text, in a fixed order:
// device, operating system, processor, memory and graphics. A fact the platform does not tell
// reads "unknown".
std::vector<std::pair<std::string, std::string>> ReadSystemInfo();

}  // namespace engine
