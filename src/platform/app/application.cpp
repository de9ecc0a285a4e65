#include "platform/app/application.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QThreadPool>
#include <QWheelEvent>
#include <cctype>

#include "platform/controls/accessibility.h"
#include "platform/controls/pending_repaint.h"
#include "platform/desktop/atspi/call_guard.h"
#include "platform/desktop/clock/assistive_technology.h"
#include "platform/desktop/display/display.h"
#include "platform/desktop/startup/scale_factor.h"

TApplication* Application = nullptr;

namespace {

TScreen theScreen;

// Wheel turns go to the control with the keyboard focus, wherever the pointer is.
class WheelToFocusRouter final : public QObject {
  Q_OBJECT

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || routing_) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (target == nullptr || focus == nullptr || focus == target || focus->isAncestorOf(target) ||
        focus->window() != target->window()) {
      return false;
    }
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPointF position = focus->mapFromGlobal(wheel->globalPosition());
    QWheelEvent routed(position, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                       wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                       wheel->source(), wheel->pointingDevice());
    routing_ = true;
    QCoreApplication::sendEvent(focus, &routed);
    routing_ = false;
    return true;
  }

 private:
  bool routing_ = false;
};

// The platform for Qt to start on, once the settings Qt would start wrongly with are refused.
std::string CheckedPlatform(int argc, char** argv) {
  CheckScaleFactor();
  return ChoosePlatform(SystemDisplayProbes(argc, argv));
}

}  // namespace

TScreen* Screen = &theScreen;

std::string TitleFromProgramFile(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
    name.erase(dot);
  }
  for (std::size_t i = 1; i < name.size(); ++i) {
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  }
  return name;
}

TApplication::TApplication(int& argc, char** argv)
    : arguments_(argc, argv, CheckedPlatform(argc, argv)),
      title_(TitleFromProgramFile(argc > 0 ? argv[0] : "")) {
  qt_ = std::make_unique<QApplication>(arguments_.Count(), arguments_.Values());
  // The window class the desktop groups the window by follows the same name.
  QCoreApplication::setApplicationName(QString::fromStdString(title_));
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's raster engine hands each fill of 96 rows or more (here the lists' scroll bars, at every
  // find of a walk) to the global thread pool in pieces and waits for them; in a window this
  // small, waking a thread a piece costs more than the fills. One thread wakes once a fill.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  wheelRouter_ = std::make_unique<WheelToFocusRouter>();
  qt_->installEventFilter(wheelRouter_.get());
  InstallControlsAccessibility();
  GuardAccessibilityCalls();
  Application = this;
}

TApplication::~TApplication() {
  Screen->SetCursor(crDefault);
  forms_.clear();  // forms go before the toolkit they live in
  mainForm_ = nullptr;
  Application = nullptr;
}

void TApplication::Initialize() {
  // Read as the PNG it is, by Qt's built-in reader alone: guessing, or even a format named
  // without turning guessing off, loads every image plug-in first to ask it.
  QImageReader reader(QStringLiteral(":/MAINICON"), "PNG");
  reader.setAutoDetectImageFormat(false);
  const QImage icon = reader.read();
  if (!icon.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

void TApplication::SetDesktopEntry(std::string_view id) {
  QGuiApplication::setDesktopFileName(
      QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size())));
}

int TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_) {
    // Where the desktop names the program apart from the caption, it uses the title.
    mainForm_->setWindowIconText(QString::fromStdString(title_));
    mainForm_->show();
  }
  if (terminated_) return 0;
  return QApplication::exec();
}

void TApplication::ProcessMessages() {
  {
    // Queued input first: controls' repaints wait until it has been handled.
    const RepaintHold inputFirst(true);
    ProcessEventsAndHeldKeys();
  }
  // Then bring the windows up to date, with the state that input left.
  DeliverPendingRepaints();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  SyncWithDisplay();  // what was painted reaches the screen before the caller goes on
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::exit(0);
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  const bool overriding = cursor_ != crDefault;
  cursor_ = cursor;
  if (qGuiApp == nullptr) return;
  if (cursor == crDefault) {
    QGuiApplication::restoreOverrideCursor();
  } else if (overriding) {
    QGuiApplication::changeOverrideCursor(ToQtCursor(cursor));
  } else {
    QGuiApplication::setOverrideCursor(ToQtCursor(cursor));
  }
  SyncWithDisplay();
}

#include "application.moc"
