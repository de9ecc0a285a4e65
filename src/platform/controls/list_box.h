#pragma once

#include <QListWidget>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/controls/control.h"

// The entries of a list box, as a view onto it; a view onto a const list only reads.
template <typename List>
class ListBoxStrings {
 public:
  explicit ListBoxStrings(List& list) : list_(list) {}

  int Count() const { return list_.count(); }
  std::string operator[](int index) const {
    const QListWidgetItem* item = list_.item(index);
    return item != nullptr ? item->text().toStdString() : std::string();
  }
  // The first entry equal to the text with letter case ignored, or -1.
  int IndexOf(std::string_view text) const {
    const QString wanted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (int i = 0; i < list_.count(); ++i) {
      if (list_.item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
  }
  // Appends at the end and returns the new entry's index.
  int Add(const std::string& text)
    requires(!std::is_const_v<List>)
  {
    list_.addItem(QString::fromStdString(text));
    return list_.count() - 1;
  }

 private:
  List& list_;
};

using TListBoxStrings = ListBoxStrings<QListWidget>;

// A list of text entries. A live one tells each entry added.
class TListBox : public QListWidget, public TControl {
  Q_OBJECT

 public:
  explicit TListBox(QWidget* parent = nullptr);

  TListBoxStrings Items() { return TListBoxStrings(*this); }
  ListBoxStrings<const QListWidget> Items() const {
    return ListBoxStrings<const QListWidget>(*this);
  }
  void Clear() { clear(); }

  int ItemIndex() const { return currentRow(); }
  // Selects the entry and scrolls it into view; -1 selects none.
  void SetItemIndex(int index);

  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);

  bool SetProperty(std::string_view name, const LayoutValue& value) override;

 protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  // A new current entry is told as focused only while the list has the keyboard focus:
  // otherwise a reader would follow it away from where the keyboard is.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  // Entering the list tells readers its current entry, once Qt has told of the list itself:
  // they would stop at the list, and with one entry no key moves to it.
  void focusInEvent(QFocusEvent* event) override;

 private:
  int itemHeight_ = 13;
  QAbstractItemDelegate* rowPainter_ = nullptr;  // owned as a child
};
