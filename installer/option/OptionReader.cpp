/*
 * Cuts one option's value out of a command line by plain text search, without parsing the options
 * around it.
 */
#include "installer/option/OptionReader.h"

namespace {

bool IsTrimmed(char c) { return c == ' ' || c == '"'; }

}  // namespace

std::string ReadOptionValue(const std::string& text, const std::string& name) {
    if (name.empty())
        return std::string();
    const std::size_t found = text.find(name);
    if (found == std::string::npos)
        return std::string();

    std::string value = text.substr(found + name.size());
    // With name "/Dir=", the rest "D:\Box\" /S loses everything from the slash, and trimming then
    // leaves D:\Box\.
    const std::size_t next = value.find(name[0]);
    if (next != std::string::npos)
        value.erase(next);

    std::size_t begin = 0;
    while (begin < value.size() && IsTrimmed(value[begin]))
        ++begin;
    std::size_t end = value.size();
    while (end > begin && IsTrimmed(value[end - 1]))
        --end;
    return value.substr(begin, end - begin);
}
