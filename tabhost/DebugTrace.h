// A trace point of the tab host. It is compiled to nothing: the host writes no log.
#pragma once

template <typename... Args>
inline void DebugTrace(const wchar_t* /*format*/, Args&&... /*args*/) {}

template <typename... Args>
inline void DebugTrace(const char* /*format*/, Args&&... /*args*/) {}
