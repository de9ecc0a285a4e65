#pragma once

#include <QLabel>
#include <string>

#include "platform/control.h"

// A one-line text label. It sizes itself to its text and is opaque, so a long text covers
// whatever lies under it.
class TLabel : public QLabel, public TControl {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& caption);

  // Paints the label now and waits until the display shows it.
  void Update();

  bool SetProperty(std::string_view name, const LayoutValue& value) override;
  void Loaded() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void AdjustBounds();
};
