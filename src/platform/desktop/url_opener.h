#pragma once

#include <string>

#include "platform/desktop/seam.h"

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void Open(const std::string& address) = 0;
};

template <>
UrlOpener& Seam<UrlOpener>::Default();

// Asks the desktop to open the address with its default handler (a web page in the browser).
// The address is handed over as it is, never through a shell; the outcome is not reported.
inline void ShellOpen(const std::string& address) { Seam<UrlOpener>::Current().Open(address); }
