#pragma once

#include <QLabel>
#include <string>

#include "platform/control.h"
#include "platform/left_click.h"

// A bordered line of text that is a mouse target: OnClick is raised when the left button,
// pressed over it, is released over it; a double click raises it once.
class TStaticText : public QLabel, public TControl {
  Q_OBJECT

 public:
  explicit TStaticText(QWidget* parent = nullptr);

  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }

  TNotifyEvent OnClick;

  bool SetProperty(std::string_view name, const LayoutValue& value) override;
  EventSlot Event(std::string_view name) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  LeftClick click_;
};
