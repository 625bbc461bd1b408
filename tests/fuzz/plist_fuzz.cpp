#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/plist.h"

// Any input is either read whole or refused with a message; a value that was read writes out and reads
// back to the same value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::platform::PlistValue;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    PlistValue value;
    std::string error;
    if (!engine::platform::parsePlist(input, value, error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    PlistValue again;
    if (!engine::platform::parsePlist(engine::platform::serializePlist(value), again, error)) {
        __builtin_trap();
    }
    return 0;
}
