#include "client/windows/lists/JsonKinds.h"

namespace {

const Json::Value* FindMember(const Json::Value& object, const char* name) {
    const Json::Value* value = JsonMember(object, name);
    return value && !value->isNull() ? value : nullptr;
}

}  // namespace

bool ParseJsonObject(const std::string& text, Json::Value& root) {
    Json::Value parsed;
    if (!ParseJsonText(text, parsed) || !parsed.isObject()) return false;
    root.swap(parsed);
    return true;
}

EMember TextMemberOf(const Json::Value& object, const char* name, std::string& value) {
    const Json::Value* member = FindMember(object, name);
    if (!member) return EMember::Absent;
    if (!member->isString()) return EMember::WrongKind;
    value = member->asString();
    return EMember::Ok;
}

EMember IntMemberOf(const Json::Value& object, const char* name, int& value) {
    if (!FindMember(object, name)) return EMember::Absent;
    switch (JsonIntMember(object, name, value)) {
    case EJsonInt::Absent: return EMember::Absent;
    case EJsonInt::Read: return EMember::Ok;
    case EJsonInt::OtherKind: break;
    }
    return EMember::WrongKind;
}

EMember ArrayMemberOf(const Json::Value& object, const char* name, const Json::Value** value) {
    const Json::Value* member = FindMember(object, name);
    if (!member) return EMember::Absent;
    if (!member->isArray()) return EMember::WrongKind;
    *value = member;
    return EMember::Ok;
}
