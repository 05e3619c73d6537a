// Reading the service's JSON replies and the cached list files: a parse that never throws and
// member readers that give an empty value for a missing member or one of another JSON kind.
#pragma once

#include <string>

#include <json/json.h>

// True when `text` is well-formed JSON; `root` then holds it. A failed parse leaves `root` null.
bool ParseJsonText(const std::string& text, Json::Value& root);

// The member `name` of `object` when it exists and has the wanted kind; nullptr otherwise (also
// when `object` is no object).
const Json::Value* JsonMember(const Json::Value& object, const char* name);
