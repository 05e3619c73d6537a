// CZipArchive: reads entries of a zip archive held in memory (stored or deflated entries, found
// through the central directory). Entry names compare without regard to case and with '\' and
// '/' alike. A malformed archive, a bad entry or a CRC mismatch gives "not found", never a crash.
#pragma once

#include <string>
#include <vector>

class CZipArchive {
public:
    bool Open(const void* data, size_t size);  // copies the data
    bool IsOpen() const { return !m_entries.empty() || m_open; }
    void Close();
    bool Read(const std::wstring& name, std::vector<unsigned char>& out) const;
    std::vector<std::wstring> Names() const;

private:
    struct Entry {
        std::wstring key;  // normalised name
        std::wstring name;
        unsigned method = 0;
        unsigned long crc = 0;
        size_t compressed = 0;
        size_t size = 0;
        size_t localOffset = 0;
    };
    std::vector<unsigned char> m_data;
    std::vector<Entry> m_entries;
    bool m_open = false;
};

// Zip entry names are UTF-8 (flag bit 11) or code page 437/OEM; both are turned into UTF-16 keys.
std::wstring ZipNormaliseName(const std::wstring& name);
