// A plain widget that writes down the mouse events it gets: the points of its
// presses, and, given a log, each press (with its x), release and leave as
// "<name> press <x>", "<name> release", "<name> leave".
#pragma once

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class Recorder : public QWidget {
 public:
  explicit Recorder(QWidget* parent = nullptr) : QWidget(parent) {}
  Recorder(std::string name, std::vector<std::string>& log, QWidget* parent)
      : QWidget(parent), name_(std::move(name)), log_(&log) {}

  std::vector<QPoint> presses;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    presses.push_back(e->position().toPoint());
    if (log_ != nullptr) log_->push_back(name_ + " press " + std::to_string(presses.back().x()));
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (log_ != nullptr) log_->push_back(name_ + " release");
  }
  void leaveEvent(QEvent*) override {
    if (log_ != nullptr) log_->push_back(name_ + " leave");
  }

 private:
  std::string name_;
  std::vector<std::string>* log_ = nullptr;
};

}  // namespace testsupport
