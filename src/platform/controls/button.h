#pragma once

#include <QPushButton>
#include <string>

#include "platform/controls/control.h"

class TButton : public QPushButton, public TCaptionedControl {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

  std::string Caption() const override { return text().toStdString(); }

  // Raised when the button is pressed and released over it, or pressed with the keyboard:
  // Space, or Return and Enter while it has the focus.
  TNotifyEvent OnClick;

  EventSlot Event(std::string_view name) override;
  // The style draws buttons in the desktop's own button colours: none of its own.
  void ApplyColours(const WindowColours& /*window*/) override { setPalette(QPalette()); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowCaption(const std::string& caption) override {
    setText(QString::fromStdString(caption));
  }
};
