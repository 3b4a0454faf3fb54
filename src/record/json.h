#pragma once
// A small JSON reader and writer for the record files: whole numbers only (a record holds
// nothing else), strings in UTF-8, a bounded depth. Anything else is refused with the place.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo::json {

struct Value {
    enum class Type { Null, Bool, Int, String, Array, Object };
    Type type = Type::Null;
    bool b = false;
    int64_t i = 0;
    std::string s;
    std::vector<Value> a;
    std::map<std::string, Value> o;

    // The member `key` of an object; nullptr when there is none or this is not an object.
    const Value* find(const std::string& key) const;
};

// Parses one whole document; false with the reason (and the byte offset) otherwise.
bool parse(std::string_view text, Value& out, std::string& reason);

// A JSON string literal of UTF-8 text.
void put_string(std::string& out, std::string_view text);

}  // namespace kavalo::json
