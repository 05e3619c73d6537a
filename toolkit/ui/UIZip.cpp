/*
 * Opens a zip archive from memory and unpacks single entries on demand. Open copies the bytes,
 * finds the end record, then walks the central directory into a list of entries. Read looks a name
 * up in that list, follows the entry to its local header, and copies or inflates the data from the
 * held copy. Both sides pass names through ZipNormaliseName, so they must keep using the same
 * rules.
 */
#include "ui/UIZip.h"

#include <cstring>
#include <cwctype>

#include <windows.h>
#include <zlib.h>

namespace {

unsigned Read16(const unsigned char* p) { return p[0] | (p[1] << 8); }
// Little-endian: the bytes 50 4B 05 06 give 0x06054b50. Each byte is widened before its shift, so
// a high top byte does not run into the sign bit of an int.
unsigned long Read32(const unsigned char* p) {
    return static_cast<unsigned long>(p[0]) | (static_cast<unsigned long>(p[1]) << 8) |
           (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

std::wstring DecodeName(const unsigned char* p, size_t n, bool utf8) {
    if (n == 0) return std::wstring();
    UINT cp = utf8 ? CP_UTF8 : CP_OEMCP;
    // The name has no terminator in the archive, so its length is passed explicitly; the first
    // call only measures.
    int len = ::MultiByteToWideChar(cp, 0, reinterpret_cast<const char*>(p), static_cast<int>(n), nullptr, 0);
    std::wstring out(static_cast<size_t>(len > 0 ? len : 0), L'\0');
    if (len > 0) ::MultiByteToWideChar(cp, 0, reinterpret_cast<const char*>(p), static_cast<int>(n), &out[0], len);
    return out;
}

}  // namespace

// Turns "\Skin\Main.XML" into "skin/main.xml": slashes unified, letters lowered, leading slashes
// dropped.
std::wstring ZipNormaliseName(const std::wstring& name) {
    std::wstring key;
    key.reserve(name.size());
    for (wchar_t c : name) key += c == L'\\' ? L'/' : static_cast<wchar_t>(std::towlower(c));
    while (!key.empty() && key[0] == L'/') key.erase(0, 1);
    return key;
}

void CZipArchive::Close() {
    m_data.clear();
    m_entries.clear();
    m_open = false;
}

bool CZipArchive::Open(const void* data, size_t size) {
    Close();
    if (!data || size < 22) return false;
    m_data.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    const unsigned char* base = m_data.data();
    // The end-of-central-directory record sits in the last 64 KiB + 22 bytes.
    size_t minPos = size > 65557 ? size - 65557 : 0;
    size_t eocd = SIZE_MAX;
    // Searches backwards from the last place where a 22-byte record fits. The post-decrement makes
    // the first position tested size - 22 and the last one minPos; with 100 bytes that is 78 down
    // to 0.
    for (size_t pos = size - 22 + 1; pos-- > minPos;) {
        if (Read32(base + pos) == 0x06054b50) {
            eocd = pos;
            break;
        }
    }
    if (eocd == SIZE_MAX) {
        Close();
        return false;
    }
    unsigned count = Read16(base + eocd + 10);
    size_t cdSize = Read32(base + eocd + 12);
    size_t cdOffset = Read32(base + eocd + 16);
    // The offset is tested first, so the subtraction cannot wrap below zero.
    if (cdOffset > size || cdSize > size - cdOffset) {
        Close();
        return false;
    }
    size_t pos = cdOffset;
    for (unsigned i = 0; i < count; ++i) {
        // A damaged record ends the walk, but the entries read so far stay usable and Open still
        // succeeds.
        if (pos + 46 > size || Read32(base + pos) != 0x02014b50) break;
        unsigned flags = Read16(base + pos + 8);
        Entry e;
        e.method = Read16(base + pos + 10);
        e.crc = Read32(base + pos + 16);
        e.compressed = Read32(base + pos + 20);
        e.size = Read32(base + pos + 24);
        size_t nameLen = Read16(base + pos + 28);
        size_t extraLen = Read16(base + pos + 30);
        size_t commentLen = Read16(base + pos + 32);
        e.localOffset = Read32(base + pos + 42);
        if (pos + 46 + nameLen > size) break;
        e.name = DecodeName(base + pos + 46, nameLen, (flags & 0x800) != 0);
        e.key = ZipNormaliseName(e.name);
        // Names ending in a slash are folders and are not listed.
        if (!e.key.empty() && e.key.back() != L'/') m_entries.push_back(e);
        pos += 46 + nameLen + extraLen + commentLen;
    }
    m_open = true;
    return true;
}

bool CZipArchive::Read(const std::wstring& name, std::vector<unsigned char>& out) const {
    out.clear();
    std::wstring key = ZipNormaliseName(name);
    const Entry* found = nullptr;
    for (const Entry& e : m_entries) {
        // With duplicate names the first entry in directory order wins.
        if (e.key == key) {
            found = &e;
            break;
        }
    }
    if (!found) return false;
    const size_t size = m_data.size();
    const unsigned char* base = m_data.data();
    size_t lh = found->localOffset;
    if (lh + 30 > size || Read32(base + lh) != 0x04034b50) return false;
    // The local header carries its own name and extra lengths, which may differ from those in the
    // central directory. A header at 0 with a 5-character name and no extra field puts the data at
    // 35.
    size_t dataPos = lh + 30 + Read16(base + lh + 26) + Read16(base + lh + 28);
    if (dataPos > size || found->compressed > size - dataPos) return false;
    const unsigned char* src = base + dataPos;
    // Checked before the output is allocated, so a false size cannot ask for a huge buffer.
    if (found->size > 256u * 1024u * 1024u) return false;  // no skin file is that large
    if (found->method == 0) {
        if (found->compressed != found->size) return false;
        out.assign(src, src + found->size);
    } else if (found->method == 8) {
        out.resize(found->size);
        z_stream zs = {};
        // Negative window bits select raw deflate, because zip entries carry no zlib header.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
        zs.next_in = const_cast<Bytef*>(src);
        zs.avail_in = static_cast<uInt>(found->compressed);
        zs.next_out = out.empty() ? nullptr : out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        int rc = inflate(&zs, Z_FINISH);
        size_t produced = zs.total_out;
        inflateEnd(&zs);
        // The stream must end exactly at the declared size; a short or overlong one is rejected.
        if (rc != Z_STREAM_END || produced != found->size) {
            out.clear();
            return false;
        }
    } else {
        return false;
    }
    unsigned long crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.empty() ? Z_NULL : out.data(), static_cast<uInt>(out.size()));
    if (crc != found->crc) {
        out.clear();
        return false;
    }
    return true;
}

std::vector<std::wstring> CZipArchive::Names() const {
    std::vector<std::wstring> names;
    for (const Entry& e : m_entries) names.push_back(e.name);
    return names;
}
