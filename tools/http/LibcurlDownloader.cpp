#include "tools/http/LibcurlDownloader.h"

#include "tools/http/CurlGlobal.h"

CLibcurlDownloader::CLibcurlDownloader() {
    m_pCurl = CurlGlobal::MakeEasyHandle();
    if (m_pCurl != nullptr) {
        curl_easy_setopt(m_pCurl, CURLOPT_WRITEFUNCTION, &CLibcurlDownloader::WriteToFile);
        curl_easy_setopt(m_pCurl, CURLOPT_WRITEDATA, this);
        CurlGlobal::RestrictToHttp(m_pCurl);
    }
}

CLibcurlDownloader::~CLibcurlDownloader() {
    if (m_pCurl != nullptr) {
        curl_easy_cleanup(m_pCurl);
    }
}

bool CLibcurlDownloader::FetchToFile(const char* url, const char* filePath) {
    if (m_pCurl == nullptr || url == nullptr || filePath == nullptr || StopRequested()) {
        return false;
    }
    curl_easy_setopt(m_pCurl, CURLOPT_URL, url);
    m_hFile.Reset();
    DeleteFileA(filePath);
    m_hFile.Reset(CreateFileA(filePath, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_hFile) {
        return false;
    }
    m_nWritten = 0;
    curl_easy_setopt(m_pCurl, CURLOPT_MAXFILESIZE_LARGE, m_nMaxFileBytes);
    curl_easy_setopt(m_pCurl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_pCurl, CURLOPT_XFERINFOFUNCTION, &CLibcurlDownloader::ProgressRelay);
    curl_easy_setopt(m_pCurl, CURLOPT_XFERINFODATA, this);
    CURLcode result = curl_easy_perform(m_pCurl);
    m_nLastResult = result;
    long status = 0;
    bool finished = result == CURLE_OK &&
                    curl_easy_getinfo(m_pCurl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                    status < 400;
    if (!finished) {
        // Neither an error page nor a partial body may pass for a finished download.
        m_hFile.Reset();
        DeleteFileA(filePath);
    }
    return finished;
}

size_t CLibcurlDownloader::WriteToFile(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<CLibcurlDownloader*>(user);
    if (self == nullptr || !self->m_hFile || self->StopRequested()) {
        return 0;
    }
    long status = 0;
    if (curl_easy_getinfo(self->m_pCurl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        status >= 400) {
        return 0;  // an error page is not written as the file
    }
    DWORD bytes = static_cast<DWORD>(size * count);
    if (self->m_nMaxFileBytes > 0 && bytes > self->m_nMaxFileBytes - self->m_nWritten) {
        return 0;  // past the bound: a write error ends the transfer
    }
    DWORD written = 0;
    if (!WriteFile(self->m_hFile.Get(), data, bytes, &written, nullptr)) {
        return 0;
    }
    self->m_nWritten += written;
    return written;
}

int CLibcurlDownloader::ProgressRelay(void* user, curl_off_t downloadTotal, curl_off_t downloaded,
                                      curl_off_t, curl_off_t) {
    auto* self = static_cast<CLibcurlDownloader*>(user);
    if (self == nullptr) {
        return 0;
    }
    if (self->StopRequested()) {
        return 1;  // ends the transfer as aborted
    }
    if (self->m_pCallback != nullptr) {
        try {
            self->m_pCallback->OnProgress(self->m_pUserData, static_cast<double>(downloadTotal),
                                          static_cast<double>(downloaded));
        } catch (...) {
            return 1;  // a callback's exception must not unwind through libcurl
        }
    }
    return 0;
}
