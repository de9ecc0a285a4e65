#pragma once

#include <QLabel>
#include <string>

#include "platform/controls/control.h"
#include "platform/controls/left_click.h"

// A bordered line of text that is a mouse target: OnClick is raised when the left button,
// pressed over it, is released over it; a double click raises it once.
class TStaticText : public QLabel, public TCaptionedControl {
  Q_OBJECT

 public:
  explicit TStaticText(QWidget* parent = nullptr);

  std::string Caption() const override { return text().toStdString(); }

  TNotifyEvent OnClick;

  bool SetProperty(std::string_view name, const LayoutValue& value) override;
  EventSlot Event(std::string_view name) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ShowCaption(const std::string& caption) override {
    setText(QString::fromStdString(caption));
  }

  LeftClick click_;
};
