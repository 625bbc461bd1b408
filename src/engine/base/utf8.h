#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::utf8 {

// The code point that starts at byte `at` of `text`, and `at` moved past it. An ill-formed sequence
// gives -1 and moves `at` past its longest well-formed beginning (at least one byte), so decoding
// always advances and one bad byte never hides the characters after it.
int32_t next(std::string_view text, size_t& at);

// The code point that ends at byte `at` of `text`, and `at` moved to its start; -1 for an ill-formed
// sequence, with `at` moved back one byte.
int32_t previous(std::string_view text, size_t& at);

}  // namespace engine::utf8
