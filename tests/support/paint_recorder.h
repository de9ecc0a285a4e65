#pragma once

#include <QCoreApplication>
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

// Records the name of every object painted, in order, for the lifetime of this object.
class PaintLog final : public QObject {
 public:
  PaintLog() { QCoreApplication::instance()->installEventFilter(this); }
  ~PaintLog() override { QCoreApplication::instance()->removeEventFilter(this); }
  PaintLog(const PaintLog&) = delete;
  PaintLog& operator=(const PaintLog&) = delete;

  std::vector<std::string> painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted.push_back(watched->objectName().toStdString());
    return false;
  }
};
