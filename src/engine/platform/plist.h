#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::platform {

// One value of an XML property list (plist 1.0): a string, a signed 64-bit integer, a real, a boolean,
// a date, raw bytes, an array or a dictionary with string keys.
class PlistValue {
  public:
    enum class Type { String, Integer, Real, Boolean, Date, Data, Array, Dict };

    // A point in time as Unix seconds (UTC); written as "yyyy-mm-ddThh:mm:ssZ".
    struct Date {
        int64_t unixSeconds = 0;
        bool operator==(const Date&) const = default;
    };
    using Data = std::vector<uint8_t>;
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue>;

    // An empty string.
    PlistValue() = default;
    PlistValue(std::string value) : _value(std::move(value)) {}
    PlistValue(std::string_view value) : _value(std::string(value)) {}
    PlistValue(const char* value) : _value(std::string(value)) {}
    PlistValue(int64_t value) : _value(value) {}
    PlistValue(int value) : _value(static_cast<int64_t>(value)) {}
    PlistValue(double value) : _value(value) {}
    PlistValue(bool value) : _value(value) {}
    PlistValue(Date value) : _value(value) {}
    PlistValue(Data value) : _value(std::move(value)) {}
    PlistValue(Array value) : _value(std::move(value)) {}
    PlistValue(Dict value) : _value(std::move(value)) {}

    Type type() const { return static_cast<Type>(_value.index()); }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isBool() const { return type() == Type::Boolean; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }

    // Each accessor answers the held value when the type matches and a neutral value otherwise
    // (empty text, 0, false, an empty container); asInteger also converts a real by truncation and
    // asReal an integer, as property-list readers commonly do.
    const std::string& asString() const;
    int64_t asInteger() const;
    double asReal() const;
    bool asBool() const;
    Date asDate() const;
    const Data& asData() const;
    const Array& asArray() const;
    const Dict& asDict() const;
    // Mutable access; the value becomes an empty container of that kind first when it is not one.
    Array& asArray();
    Dict& asDict();

    // The value under `key`, or null when this is not a dictionary or the key is absent.
    const PlistValue* find(std::string_view key) const;

    bool operator==(const PlistValue&) const = default;

  private:
    std::variant<std::string, int64_t, double, bool, Date, Data, Array, Dict> _value;
};

// Containers nested deeper than this are refused by the reader.
inline constexpr int PLIST_MAX_DEPTH = 256;
// Documents larger than this are refused by the reader (and by loadPlistFile before reading).
inline constexpr size_t PLIST_MAX_BYTES = 32u * 1024u * 1024u;

// Reads an XML property list. On success `out` is the root value; on failure `out` is left as it was
// and `error` says what is wrong and where. Never half-reads: either the whole document is valid or
// nothing is taken from it.
bool parsePlist(std::string_view xml, PlistValue& out, std::string& error);

// Writes `root` as an XML plist 1.0 document in UTF-8 (no document type declaration).
std::string serializePlist(const PlistValue& root);

// Reads the regular file at `path` (a link, a pipe or a file larger than `maxBytes` is refused).
bool loadPlistFile(const std::string& path, PlistValue& out, std::string& error,
                   size_t maxBytes = PLIST_MAX_BYTES);

// Writes the document with writeFileAtomically, so that `path` always holds either the old or the new
// document, whole.
bool savePlistFile(const std::string& path, const PlistValue& root, std::string& error);

}  // namespace engine::platform
