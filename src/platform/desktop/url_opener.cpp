/*
 * Opens addresses through Qt's desktop services; a strict parse drops a malformed one silently,
 * and one static opener serves as the default seam.
 */
#include "platform/desktop/url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& address) override {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (url.isValid()) QDesktopServices::openUrl(url);
  }
};

}  // namespace

template <>
UrlOpener& Seam<UrlOpener>::Default() {
  static DesktopUrlOpener opener;
  return opener;
}
