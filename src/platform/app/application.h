#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/form.h"
#include "platform/controls/types.h"
#include "platform/desktop/startup/qt_platform_plugin.h"

// The program's application object: it owns the forms and runs the event loop. While it exists
// it is reachable as Application.
class TApplication {
 public:
  // Starts on Wayland where a compositor answers, else on X, unless -platform or
  // QT_QPA_PLATFORM asks for another platform. Throws NoDisplayError when there is no display to
  // open, and UnusableSettingError for a scale Qt would never show the window at.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Gives every window the program's icon, the resource MAINICON.
  void Initialize();

  // The menu entry (desktop file name without .desktop) the program's windows belong to.
  void SetDesktopEntry(std::string_view id);

  // Creates a form owned by the application; the first one created is the main form, whose
  // close ends the program.
  template <typename Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>();
    reference = form.get();
    if (mainForm_ == nullptr) {
      mainForm_ = form.get();
      QObject::connect(mainForm_, &TForm::Closed, [this] { Terminate(); });
    }
    forms_.push_back(std::move(form));
  }

  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and handles events until it is closed; returns the exit status.
  int Run();
  // Handles every pending event, painting included, and returns without waiting.
  void ProcessMessages();
  // Ends Run once control returns to the event loop.
  void Terminate();
  bool Terminated() const { return terminated_; }

 private:
  PlatformArguments arguments_;  // outlives qt_, which keeps them
  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<QObject> wheelRouter_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::string title_;
};

extern TApplication* Application;

// The program file's name without directory or extension, its first letter as it is and the
// rest in lower case.
std::string TitleFromProgramFile(const std::string& path);

// The screen: the application-wide mouse cursor.
class TScreen {
 public:
  TCursor Cursor() const { return cursor_; }
  // crDefault lets every control show its own cursor again; any other cursor shows everywhere.
  void SetCursor(TCursor cursor);

 private:
  TCursor cursor_ = crDefault;
};

extern TScreen* Screen;
