#pragma once
// The text fields of a part record.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A text of up to N single-byte characters as it lies in a record: a length byte and
// N character bytes, of which only `length` are significant. The bytes beyond the
// length are kept exactly as they were read, so a record read and written back is
// unchanged there. A length byte above N (from other software) reads as N.
template <int N>
struct ShortText {
    std::uint8_t length = 0;
    std::array<char, N> chars{};

    static constexpr int Capacity = N;

    int Length() const { return length > N ? N : length; }
    std::string Str() const { return std::string(chars.data(), static_cast<std::size_t>(Length())); }
    // Sets the text (cut to N); bytes beyond the new length stay as they were.
    void Assign(std::string_view text) {
        const std::size_t n = text.size() > N ? N : text.size();
        for (std::size_t i = 0; i < n; ++i) chars[i] = text[i];
        length = static_cast<std::uint8_t>(n);
    }
    bool operator==(std::string_view text) const { return Str() == text; }
};
