/*
 * Creates the application and its form, then returns the event loop's result; a std::exception on
 * the way is printed to stderr and returns 1.
 */
#include <cstdio>
#include <exception>

#include "platform/app/application.h"
#include "window/U_VelmorsSquare.h"
#include "window/identity.h"

int main(int argc, char* argv[]) {
  try {
    TApplication application(argc, argv);
    Application->SetDesktopEntry(DesktopEntryId);
    Application->Initialize();
    Application->CreateForm(Form1);
    return Application->Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "VelmorsSquare: %s\n", error.what());
    return 1;
  }
}
