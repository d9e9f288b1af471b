#pragma once
// Parameters of an analytics event: text keys to text values, in insertion order.

#include <string>
#include <utility>
#include <vector>

namespace spinhole {

using TKEventParams = std::vector<std::pair<std::string, std::string>>;

}  // namespace spinhole
