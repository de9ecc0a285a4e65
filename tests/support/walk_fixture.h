#pragma once

#include <map>

#include "rules/magic_square.h"
#include "support/form_fixture.h"
#include "support/posted_input.h"

inline void PostCellClick(TForm1& form, int cell) {
  PostClick(form.Grid1, CellCentre(*form.Grid1, rules::CellColumn(cell), rules::CellRow(cell)));
}

// Runs actions halfway through given sleeps of the virtual clock, as a user acting then.
class PauseScript {
 public:
  explicit PauseScript(VirtualClock& clock) : clock_(clock) {
    clock_.onSleep = [this](int) {
      ++sleeps;
      if (auto action = actions_.find(sleeps); action != actions_.end()) {
        clock_.At(clock_.Now() + 500, action->second);
      }
    };
  }

  // The nth sleep from now on, counting from 1.
  void During(int n, std::function<void()> action) { actions_[sleeps + n] = std::move(action); }

  int sleeps = 0;

 private:
  VirtualClock& clock_;
  std::map<int, std::function<void()>> actions_;
};

// A main window with "Show me" showing.
class WalkTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    RevealShowMe(*form);
    Application->ProcessMessages();
    ASSERT_TRUE(form->ShowBtn->Visible());
  }

  void DuringPause(int n, std::function<void()> action) { script.During(n, std::move(action)); }
  void ClickShowBtn() { QTest::mouseClick(form->ShowBtn, Qt::LeftButton); }
  void PostShowBtnClick() { PostClick(form->ShowBtn); }
  void PostCellClick(int cell) { ::PostCellClick(*form, cell); }
  void PostKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    ::PostKey(form.get(), key, modifiers);
  }

  PauseScript script{time.clock};
};
