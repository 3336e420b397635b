// Why a table cannot be written, for the caller to say in its own words.
#pragma once

#include <stdexcept>

namespace sheet {

class Error : public std::runtime_error {
public:
    enum class Kind {
        TooLarge,    // the archive would pass its limit
        CellTooLong, // a cell holds more characters than a spreadsheet takes
        OutOfMemory, // the encoder could not get the memory to deflate
    };

    explicit Error(Kind kind) : std::runtime_error(Describe(kind)), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    static const char* Describe(Kind kind)
    {
        switch (kind) {
        case Kind::TooLarge:
            return "the workbook would pass the limit of its archive";
        case Kind::CellTooLong:
            return "a cell is longer than a spreadsheet takes";
        case Kind::OutOfMemory:
            break;
        }
        return "out of memory for deflating";
    }

    Kind kind_;
};

} // namespace sheet
