#pragma once

#include <string>
#include <vector>

#include "platform/desktop/url_opener.h"

// Records the addresses the program asks the desktop to open, for the lifetime of this object.
class RecordingUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> opened;

 private:
  Seam<UrlOpener>::Override use_{*this};
};
