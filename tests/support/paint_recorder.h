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
  explicit PaintCounter(QWidget& widget) : widget_(&widget) { widget_->installEventFilter(this); }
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
  QPointer<QWidget> widget_;
};

// Records the text a label showed each time it was painted.
class PaintRecorder final : public QObject {
 public:
  explicit PaintRecorder(QLabel& label) : label_(&label) { label_->installEventFilter(this); }
  ~PaintRecorder() override {
    if (label_) label_->removeEventFilter(this);
  }
  PaintRecorder(const PaintRecorder&) = delete;
  PaintRecorder& operator=(const PaintRecorder&) = delete;

  std::vector<std::string> painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint) {
      painted.push_back(label_->text().toStdString());
    }
    return false;
  }

 private:
  QPointer<QLabel> label_;
};
