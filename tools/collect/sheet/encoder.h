// The deflate encoder of the workbook: fast rather than small, for XML that repeats itself row
// after row. Matches are found through one hash table that keeps the last place of every four
// bytes; each block takes the smallest of a Huffman code of its own, the fixed code and storing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sheet {

class Encoder {
public:
    // How the deflated text ends: in the stream's final block, or on a byte boundary after an
    // empty stored block, so that more blocks may follow it.
    enum class End { Final, Boundary };

    Encoder();
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // `text` deflated on its own, as raw deflate blocks: no match reaches before it. The bytes
    // stay the encoder's until the next call. Throws Error(OutOfMemory) when it cannot have the
    // memory it needs.
    std::string_view run(std::string_view text, End end);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace sheet
