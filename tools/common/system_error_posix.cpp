#include "system_error.h"

#include <cstring>

namespace tool {

std::string SystemErrorText(unsigned long code) {
    const char* text = std::strerror(static_cast<int>(code));
    return text && *text ? text : "system error " + std::to_string(code);
}

} // namespace tool
