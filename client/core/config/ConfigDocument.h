// CConfigDocument: the in-memory form of "config.xml", a flat map of typed, named entries
// (<bool name= value=/>, <double name= value=/>, <string name=>text</string>) under one root.
// It loads the file once; a file that exists but does not parse makes the document unusable for
// the whole run (reads give defaults, writes and saves do nothing) so that it is never overwritten.
// It has no lock of its own: callers hold the CConfigStore mutex around every use.
#pragma once

#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// The three kinds of entry; each is the element name of its entries.
enum class EConfigKind { Bool, Double, String };

class CConfigDocument {
public:
    // Loads path. Absent file: an empty document with a "map" root, written on the first save.
    // A file that exists but cannot be read, is empty or is malformed: unusable (see above).
    explicit CConfigDocument(const std::wstring& path);
    ~CConfigDocument();
    CConfigDocument(const CConfigDocument&) = delete;
    CConfigDocument& operator=(const CConfigDocument&) = delete;

    bool IsUsable() const { return m_root != nullptr; }
    const std::wstring& GetPath() const { return m_path; }

    // The first element of that kind whose name attribute equals key (exact); null when none.
    tinyxml2::XMLElement* FindEntry(EConfigKind kind, const std::string& key) const;

    // Readers: the entry's value, or the default when the entry is absent or unreadable.
    std::string GetString(const std::string& key, const std::string& defaultText) const;
    bool GetBool(const std::string& key, bool defaultFlag) const;
    double GetDouble(const std::string& key, double defaultNumber) const;

    // Writers: change (or append) the entry in memory only; call Save afterwards.
    void SetString(const std::string& key, const std::string& text);
    void SetBool(const std::string& key, bool flag);
    void SetDouble(const std::string& key, double number);

    // Removes the first entry of that kind with that key; false when there is none.
    bool RemoveEntry(EConfigKind kind, const std::string& key);
    // Gives the first entry of that kind named oldKey the name newKey, in place.
    bool RenameEntry(EConfigKind kind, const std::string& oldKey, const std::string& newKey);

    // Writes the whole document (indented) in place of the file, atomically. False when the
    // document is unusable or the file could not be replaced; memory keeps the change either way.
    bool Save();

private:
    tinyxml2::XMLElement* FindOrAppend(EConfigKind kind, const std::string& key);
    std::string Serialize() const;

    std::wstring m_path;
    std::unique_ptr<tinyxml2::XMLDocument> m_document;
    tinyxml2::XMLElement* m_root = nullptr;
};

// The value texts of bool and double entries: "%d" of the flag, "%.17g" of the number.
std::string WriteBoolValue(bool flag);
std::string WriteDoubleValue(double number);
