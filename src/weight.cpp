#include "zolt/weight.h"

namespace zolt {

std::string_view type_name(WeightType type) { return type == WeightType::I ? "I" : "II"; }

}  // namespace zolt
