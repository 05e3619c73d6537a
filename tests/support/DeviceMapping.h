// CDeviceMappedToFile: points a device name at a file of the test's own while the object lives,
// so that a test sees whatever a program writes to "<any folder>\LPT9.json" or "aux.txt". Use LPT
// or AUX only, never COM: Wine maps COM1 to the machine's serial port. Under Wine the prefix's
// dosdevices link is made and removed by the host's ln and rm (Wine starts Unix programs as
// they are); on Windows the name is defined for the session (DefineDosDeviceW). Mapped() says
// whether the device now opens that file. One mapping per device name at a time.
#pragma once

#include <string>

namespace TestSupport {

class CDeviceMappedToFile {
public:
    CDeviceMappedToFile(const std::wstring& device, const std::wstring& file);
    ~CDeviceMappedToFile();
    CDeviceMappedToFile(const CDeviceMappedToFile&) = delete;
    CDeviceMappedToFile& operator=(const CDeviceMappedToFile&) = delete;

    bool Mapped() const { return m_mapped; }

private:
    std::wstring m_device, m_file;
    std::string m_unixLink;  // under Wine: the dosdevices link
    bool m_mapped = false;
};

}  // namespace TestSupport
