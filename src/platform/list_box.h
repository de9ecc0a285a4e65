#pragma once

#include <QListWidget>
#include <string>
#include <string_view>

#include "platform/control.h"

class TListBox;

// The entries of a list box, as a view onto it.
class TListBoxStrings {
 public:
  explicit TListBoxStrings(QListWidget& list) : list_(list) {}

  int Count() const { return list_.count(); }
  std::string operator[](int index) const;
  // Appends at the end and returns the new entry's index.
  int Add(const std::string& text);
  // The first entry equal to the text with letter case ignored, or -1.
  int IndexOf(std::string_view text) const;
  void Clear() { list_.clear(); }

 private:
  QListWidget& list_;
};

class TListBox : public QListWidget, public TControl {
  Q_OBJECT

 public:
  explicit TListBox(QWidget* parent = nullptr);

  TListBoxStrings Items() { return TListBoxStrings(*this); }
  void Clear() { clear(); }

  int ItemIndex() const { return currentRow(); }
  // Selects the entry and scrolls it into view; -1 selects none.
  void SetItemIndex(int index);

  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);

  bool SetProperty(std::string_view name, const LayoutValue& value) override;

 private:
  int itemHeight_ = 13;
};
