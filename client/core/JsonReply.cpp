#include "client/core/JsonReply.h"

#include <cstring>
#include <memory>

bool ParseJsonText(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return true;
    } catch (const std::exception&) {
        // Nesting deeper than the reader allows ends in an exception.
    }
    // A failed parse can leave a partly built tree in `root`; the error and the exception path
    // both drop it here.
    root = Json::Value();
    return false;
}

const Json::Value* JsonMember(const Json::Value& object, const char* name) {
    if (!object.isObject()) return nullptr;
    return object.find(name, name + std::strlen(name));
}

EJsonInt JsonIntMember(const Json::Value& object, const char* name, int& value) {
    const Json::Value* member = JsonMember(object, name);
    if (!member) return EJsonInt::Absent;
    // isInt holds only inside int's range, where asInt cannot throw.
    if (!member->isInt()) return EJsonInt::OtherKind;
    value = member->asInt();
    return EJsonInt::Read;
}
