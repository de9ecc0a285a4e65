#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "platform/controls/control.h"

// An editable, word-wrapping text box without scroll bars. Tab moves the focus on.
class TMemo : public QPlainTextEdit, public TControl {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* parent = nullptr);

  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);

  bool SetProperty(std::string_view name, const LayoutValue& value) override;
};
