#pragma once

#include <QLabel>
#include <string>

#include "platform/controls/control.h"

// A one-line text label. It sizes itself to its text and is opaque, so a long text covers
// whatever lies under it.
class TLabel : public QLabel, public TCaptionedControl {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

  std::string Caption() const override { return text().toStdString(); }
  void SetCaption(const std::string& caption) override;

  // Paints the label now and waits until the display shows it.
  void Update();

  void Loaded() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void AdjustBounds();
};
