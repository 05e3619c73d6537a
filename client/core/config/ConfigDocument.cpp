#include "client/core/config/ConfigDocument.h"

#include <cstdio>

#include <tinyxml2.h>

#include "client/core/config/AtomicFile.h"

namespace {

const char* KindName(EConfigKind kind) {
    switch (kind) {
    case EConfigKind::Bool: return "bool";
    case EConfigKind::Double: return "double";
    case EConfigKind::String: return "string";
    }
    return "string";
}

const char kNewDeclaration[] = "xml version='1.0' encoding='utf-8' standalone='yes'";

// The file was always written in text mode (CR LF line ends); keep writing it that way.
std::string ToTextModeLineEnds(const char* text, size_t length) {
    std::string out;
    out.reserve(length + length / 16);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

std::string WriteBoolValue(bool flag) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", flag ? 1 : 0);
    return buffer;
}

std::string WriteDoubleValue(double number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", number);
    return buffer;
}

CConfigDocument::CConfigDocument(const std::wstring& path)
    : m_path(path), m_document(std::make_unique<tinyxml2::XMLDocument>()) {
    std::string bytes;
    switch (ReadWholeFile(path, bytes)) {
    case EReadResult::Absent:
        m_document->InsertEndChild(m_document->NewDeclaration(kNewDeclaration));
        m_root = m_document->NewElement("map");
        m_document->InsertEndChild(m_root);
        return;
    case EReadResult::ReadFailed:
        // It exists but we cannot read it now (held by another program, no access): saving an
        // empty document over it would lose the player's settings.
        m_document.reset();
        return;
    case EReadResult::Read:
        break;
    }
    if (m_document->Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        // Never save over a file we could not read: it may still hold the player's settings.
        m_document.reset();
        return;
    }
    m_root = m_document->FirstChildElement();
    if (!m_root) {
        m_root = m_document->NewElement("map");
        m_document->InsertEndChild(m_root);
    }
}

CConfigDocument::~CConfigDocument() = default;

tinyxml2::XMLElement* CConfigDocument::FindEntry(EConfigKind kind, const std::string& key) const {
    if (!m_root) return nullptr;
    for (tinyxml2::XMLElement* entry = m_root->FirstChildElement(KindName(kind)); entry;
         entry = entry->NextSiblingElement(KindName(kind))) {
        const char* name = entry->Attribute("name");
        if (name && key == name) return entry;
    }
    return nullptr;
}

tinyxml2::XMLElement* CConfigDocument::FindOrAppend(EConfigKind kind, const std::string& key) {
    if (!m_root) return nullptr;
    if (tinyxml2::XMLElement* entry = FindEntry(kind, key)) return entry;
    tinyxml2::XMLElement* entry = m_document->NewElement(KindName(kind));
    entry->SetAttribute("name", key.c_str());
    m_root->InsertEndChild(entry);
    return entry;
}

std::string CConfigDocument::GetString(const std::string& key, const std::string& defaultText) const {
    const tinyxml2::XMLElement* entry = FindEntry(EConfigKind::String, key);
    if (!entry) return defaultText;
    const tinyxml2::XMLNode* child = entry->FirstChild();
    const tinyxml2::XMLText* text = child ? child->ToText() : nullptr;
    if (!text || !text->Value()) return defaultText;
    return text->Value();
}

bool CConfigDocument::GetBool(const std::string& key, bool defaultFlag) const {
    const tinyxml2::XMLElement* entry = FindEntry(EConfigKind::Bool, key);
    const char* value = entry ? entry->Attribute("value") : nullptr;
    if (!value) return defaultFlag;
    int number = 0;
    if (std::sscanf(value, "%d", &number) == 1) return number != 0;
    if (std::string(value) == "true") return true;
    if (std::string(value) == "false") return false;
    return defaultFlag;
}

double CConfigDocument::GetDouble(const std::string& key, double defaultNumber) const {
    const tinyxml2::XMLElement* entry = FindEntry(EConfigKind::Double, key);
    if (!entry) return defaultNumber;
    const char* value = entry->Attribute("value");
    double number = 0;
    if (!value || std::sscanf(value, "%lf", &number) != 1) return 0;
    return number;
}

void CConfigDocument::SetString(const std::string& key, const std::string& text) {
    tinyxml2::XMLElement* entry = FindOrAppend(EConfigKind::String, key);
    if (!entry) return;
    entry->DeleteChildren();
    entry->InsertEndChild(m_document->NewText(text.c_str()));
}

void CConfigDocument::SetBool(const std::string& key, bool flag) {
    if (tinyxml2::XMLElement* entry = FindOrAppend(EConfigKind::Bool, key))
        entry->SetAttribute("value", WriteBoolValue(flag).c_str());
}

void CConfigDocument::SetDouble(const std::string& key, double number) {
    if (tinyxml2::XMLElement* entry = FindOrAppend(EConfigKind::Double, key))
        entry->SetAttribute("value", WriteDoubleValue(number).c_str());
}

bool CConfigDocument::RemoveEntry(EConfigKind kind, const std::string& key) {
    tinyxml2::XMLElement* entry = FindEntry(kind, key);
    if (!entry) return false;
    m_root->DeleteChild(entry);
    return true;
}

bool CConfigDocument::RenameEntry(EConfigKind kind, const std::string& oldKey, const std::string& newKey) {
    tinyxml2::XMLElement* entry = FindEntry(kind, oldKey);
    if (!entry) return false;
    entry->SetAttribute("name", newKey.c_str());
    return true;
}

std::string CConfigDocument::Serialize() const {
    tinyxml2::XMLPrinter printer(nullptr, false);
    m_document->Print(&printer);
    const int size = printer.CStrSize();  // counts the terminating NUL
    return ToTextModeLineEnds(printer.CStr(), size > 0 ? static_cast<size_t>(size - 1) : 0);
}

bool CConfigDocument::Save() {
    if (!m_root || m_path.empty()) return false;
    return ReplaceFileAtomically(m_path, Serialize());
}
