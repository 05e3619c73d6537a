// Reading the service's JSON replies without exceptions: the parse, and members read by kind.
// A member of another kind than asked for is reported as such, never converted and never thrown.
#pragma once

#include <string>

#include <json/json.h>

// True when text is one JSON object (root receives it).
bool ParseJsonObject(const std::string& text, Json::Value& root);

enum class EMember { Absent, Ok, WrongKind };
// A null member counts as absent.
EMember TextMemberOf(const Json::Value& object, const char* name, std::string& value);
EMember IntMemberOf(const Json::Value& object, const char* name, int& value);
// Points *value at the member when it is an array.
EMember ArrayMemberOf(const Json::Value& object, const char* name, const Json::Value** value);
