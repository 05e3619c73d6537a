// Reading the service's JSON replies and the cached list files: a parse that never throws and
// member readers that give an empty value for a missing member or one of another JSON kind.
// Integers are read only through JsonIntMember: jsoncpp's asInt throws on a number outside int's
// range, and nothing here may throw.
#pragma once

#include <string>

#include <json/json.h>

// True when `text` is well-formed JSON; `root` then holds it. A failed parse leaves `root` null.
bool ParseJsonText(const std::string& text, Json::Value& root);

// The member `name` of `object` when it exists and has the wanted kind; nullptr otherwise (also
// when `object` is no object).
const Json::Value* JsonMember(const Json::Value& object, const char* name);

// How an integer member read: missing, an int, or anything else: null, another kind, a
// fraction, or a whole number outside int's range such as 2147483648.
enum class EJsonInt { Absent, Read, OtherKind };
// Reads the member `name` of `object` as an int into `value` (changed only when Read). A number
// with a whole value inside the range reads, 1.0 as 1.
EJsonInt JsonIntMember(const Json::Value& object, const char* name, int& value);
