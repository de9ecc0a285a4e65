#pragma once

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

// Counts a widget's paints.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) : widget_(&widget) { widget.installEventFilter(this); }
  ~PaintCounter() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;

  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QPointer<QObject> widget_;
};

// Records the text a label showed each time it was painted.
class PaintRecorder final : public QObject {
 public:
  explicit PaintRecorder(QLabel& label) : label_(&label), watched_(&label) {
    label.installEventFilter(this);
  }
  ~PaintRecorder() override {
    if (watched_) watched_->removeEventFilter(this);
  }
  PaintRecorder(const PaintRecorder&) = delete;
  PaintRecorder& operator=(const PaintRecorder&) = delete;

  std::vector<std::string> painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == watched_ && event->type() == QEvent::Paint) {
      painted.push_back(label_->text().toStdString());
    }
    return false;
  }

 private:
  QLabel* label_;              // read only while it paints, so alive
  QPointer<QObject> watched_;  // which may go first
};
