// Members of a service reply read by kind, for replies that are refused as a whole when a member
// has another kind than the reply's description gives (the parse and the member lookup are the
// client's shared ones, client/core/JsonReply.h). Nothing here converts or throws.
#pragma once

#include <string>

#include "client/core/JsonReply.h"

// True when text is one JSON object (root receives it).
bool ParseJsonObject(const std::string& text, Json::Value& root);

enum class EMember { Absent, Ok, WrongKind };
// A null member counts as absent.
EMember TextMemberOf(const Json::Value& object, const char* name, std::string& value);
// An integer outside int's range counts as another kind (JsonIntMember).
EMember IntMemberOf(const Json::Value& object, const char* name, int& value);
// Points *value at the member when it is an array.
EMember ArrayMemberOf(const Json::Value& object, const char* name, const Json::Value** value);
