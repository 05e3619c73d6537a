// Names of the product's places on the machine: its folder under the user's application-data
// folder and its key under the current user's registry. Shared by the client's stores.
#pragma once

namespace ProductNames {
// Folder under the application-data folder that holds config.xml, the list cache and downloads.
constexpr const wchar_t kAppDataFolder[] = L"Kelvo游戏盒子";
constexpr const wchar_t kConfigFileName[] = L"config.xml";
// Key under HKEY_CURRENT_USER shared with the installer plug-in.
constexpr const wchar_t kRegistryKey[] = L"Software\\Kelvo游戏盒子";
}  // namespace ProductNames
