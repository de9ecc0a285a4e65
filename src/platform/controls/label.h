#pragma once

#include <QLabel>
#include <string>

#include "platform/controls/control.h"

// What assistive technology is told a label is: a line of text, or its window's status bar.
enum TAccessibleRole { arStaticText, arStatusBar };

// A one-line text label. It sizes itself to its text and is opaque, so a long text covers
// whatever lies under it.
class TLabel : public QLabel, public TCaptionedControl {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

  std::string Caption() const override { return text().toStdString(); }

  // Paints the label now and waits until the display shows it.
  void Update();

  TAccessibleRole AccessibleRole() const { return accessibleRole_; }

  bool SetProperty(std::string_view name, const LayoutValue& value) override;
  void Loaded() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ShowCaption(const std::string& caption) override;
  void AdjustBounds();

  TAccessibleRole accessibleRole_ = arStaticText;
};
